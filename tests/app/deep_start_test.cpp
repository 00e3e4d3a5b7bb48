// Started in a folder deeper than DOS can name, the user sees it and can leave it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "browser/scripted_user.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using browser::ScriptedUser;
using testing::ProgramFixture;

TEST(DeepStartTest, TheStartFolderIsShownAsADriveOfItsOwnAndTheDriveBoxLeadsAway) {
  ProgramFixture f;
  const std::string deep =
      "DIRECTO1/DIRECTO2/DIRECTO3/DIRECTO4/DIRECTO5/DIRECTO6/DIRECTO7/DIRECTO8";
  f.MakeDir(deep);
  f.WriteFile(deep + "/TUNE.MDX", "");
  f.config.dos.startDirectory = (f.root() / deep).string();
  auto dirField = [&] { return f.TextAt(50, 10, 31); };
  auto listShows = [&](const std::string& name) {
    for (int row = 18; row <= 23; ++row)
      if (f.TextAt(1, row, 80).find(name) != std::string::npos) return true;
    return false;
  };
  std::string atStart, afterDriveA;
  bool listedAtStart = false;
  // Each step also goes on after many passes, so that a fault fails the test, not hangs it.
  auto orAfterAWhile = [](std::function<bool()> when) {
    return [when, waited = ScriptedUser::Passes(200000)]() mutable { return waited() || when(); };
  };
  ScriptedUser user(f.machine());
  user.Then(orAfterAWhile([&] { return listShows(" TUNE "); }), [] {});
  user.Then(ScriptedUser::Passes(200), [&] {  // the main loop's passes refresh the panel
    atStart = dirField();
    listedAtStart = listShows(" TUNE ");
    user.Press("HOME");
  });
  user.Then(orAfterAWhile([&] { return f.TextAt(36, 12, 6) == "Drive?"; }),
            [&] { user.Press("A"); });
  user.Then(orAfterAWhile([&] { return dirField().rfind("DIR[A:", 0) == 0; }), [&] {
    afterDriveA = dirField();
    user.Press("ESC");
  });
  std::vector<char*> argv{const_cast<char*>("zovi"), nullptr};
  platform::Platform platform{&f.machine()};
  EXPECT_EQ(f.ExitStatusOf([&] { ProgramMain(platform, 1, argv.data()); }), 0);
  EXPECT_TRUE(user.Done());
  EXPECT_EQ(atStart, "DIR[B:\\                       ]");
  EXPECT_TRUE(listedAtStart) << "the songs of the start folder are listed";
  EXPECT_EQ(afterDriveA, "DIR[A:\\                       ]");
}

}  // namespace
}  // namespace zovi::app
