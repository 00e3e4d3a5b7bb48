// A user in a folder holding an LZH made by lha: the archive is listed as a folder, entered
// with RETURN and left with BS, its path shown, a song inside played with the bank beside it,
// and the device screen's saves refused as on a write-protected disk, the archive unchanged.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_loop.h"
#include "browser/file_list.h"
#include "browser/list_view.h"
#include "browser/scripted_user.h"
#include "diskerr/critical_error.h"
#include "display/screen_layout.h"
#include "machine/mxdrv/driver.h"
#include "platform/dos.h"
#include "platform/driver.h"
#include "playback/devices_refresh.h"
#include "program/run_flags.h"
#include "support/archive_maker.h"
#include "support/mdx_builder.h"
#include "support/pdx_builder.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kScanShiftF3 = 0x84;  // f13: the device screen

class ArchiveSessionTest : public ::testing::Test {
 protected:
  // MUSIC.LZH (SONG.MDX playing samples 0 and 3 of BANK, bank.pdx, SUB/DEEP.MDX) and
  // OTHER.MDX beside it; the program on the list of the drive's root with the screen drawn.
  program::Program& Ready() {
    testing::MdxSong song;
    song.title = "In the archive";
    song.pdx = "BANK";
    song.tracks[0] = {0xB6, 0x7F, 0xF1, 0x00};
    song.tracks[8] = {0x80, 0x0F, 0x83, 0x0F, 0xF1, 0x00};
    const fs::path src = env.MakeDir("src");
    testing::MdxSong other;
    env.WriteFile("OTHER.MDX", testing::BuildMdx(other));
    env.WriteFile("src/SONG.MDX", testing::BuildMdx(song));
    env.WriteFile("src/bank.pdx", bank);
    env.MakeDir("src/SUB");
    env.WriteFile("src/SUB/DEEP.MDX", testing::BuildMdx(other));
    EXPECT_TRUE(zovi::testing::RunIn(src.string(), "lha aq ../MUSIC.LZH SONG.MDX bank.pdx SUB"));
    fs::remove_all(src);
    archive = zovi::testing::ReadBytes((env.root() / "MUSIC.LZH").string());
    program::Program& p = env.program();
    p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
    p.runFlags |= program::RF_DRIVER_FOUND;
    platform::DriverInitDevices(p.platform);
    playback::RefreshDevices(p);
    diskerr::InstallCriticalErrorHandler(p);
    display::DrawScreenLayout(p);
    browser::ScanDirectory(p);
    return p;
  }
  // Presses the key and runs the main loop until `done` holds (at most 2 000 passes).
  template <typename Done>
  bool Press(uint8_t scan, uint8_t character, Done done) {
    env.machine().keyboard().PressKey(scan, character);
    for (int i = 0; i < 2000; ++i) {
      MainLoopPass(env.program(), state);
      if (done()) return true;
    }
    return false;
  }
  std::string CurDir() {
    char path[64] = {};
    platform::DosGetCurDir(env.program().platform, 0, path);
    return path;
  }
  int IndexOf(const std::string& name) {
    const program::FileList& list = env.program().fileList;
    for (int i = 0; i < list.count; ++i)
      if (name == list.entries[i].name) return i;
    return -1;
  }
  // The list cell of entry `i` on screen (rows of eight ten-column cells from row 18).
  std::string Cell(int i) {
    const int at = i - env.program().fileList.top * 8;
    return env.TextAt((at % 8) * 10 + 1, 18 + at / 8, 10);
  }
  // The panel's directory field as it shows `path`.
  static std::string Dir(const std::string& path) {
    return "DIR[" + path + std::string(26 - path.size(), ' ') + "]";
  }
  std::vector<std::string> RootFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(env.root()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::ProgramFixture env;
  MainLoopState state;
  const std::string bank = testing::BuildPdx({{0, 64}, {3, 96}});
  std::string archive;
};

TEST_F(ArchiveSessionTest, ArchiveIsEnteredLikeAFolderAndItsSongPlaysWithItsBank) {
  program::Program& p = Ready();
  const int at = IndexOf("MUSIC.LZH");
  ASSERT_GE(at, 0);
  EXPECT_TRUE(p.fileList.entries[at].flags & program::DE_DIR);
  EXPECT_LT(at, IndexOf("OTHER.MDX")) << "listed with the folders";
  EXPECT_EQ(Cell(at), ">MUSIC    ") << "a folder's cell shows its name without the extension";

  browser::CursorTo(p, at);
  ASSERT_TRUE(Press(0x1C, 0x0D, [&] { return CurDir() == "MUSIC.LZH"; }));  // RETURN
  EXPECT_EQ(env.TextAt(50, 10, 31), Dir("A:\\MUSIC.LZH"));
  EXPECT_NE(IndexOf("SUB"), -1);
  ASSERT_NE(IndexOf("SONG.MDX"), -1);
  EXPECT_EQ(IndexOf("BANK.PDX"), -1) << "banks are not listed";

  browser::CursorTo(p, IndexOf("SONG.MDX"));
  const uint32_t loads = platform::DriverGetBufferCount(p.platform);
  ASSERT_TRUE(
      Press(0x1C, 0x0D, [&] { return platform::DriverGetBufferCount(p.platform) != loads; }));
  const machine::mxdrv::SampleStore& held = env.machine().driver().samples();
  EXPECT_EQ(held.Held(), 2);
  ASSERT_NE(held.Get(3), nullptr);
  EXPECT_EQ(std::string(held.Get(3)->data.begin(), held.Get(3)->data.end()), bank.substr(768 + 64));
  EXPECT_EQ(p.loadResult, 0);

  browser::CursorTo(p, IndexOf("SUB"));
  ASSERT_TRUE(Press(0x1C, 0x0D, [&] { return CurDir() == "MUSIC.LZH\\SUB"; }));
  EXPECT_EQ(env.TextAt(50, 10, 31), Dir("A:\\MUSIC.LZH\\SUB"));
  ASSERT_TRUE(Press(0x0E, 0x08, [&] { return CurDir() == "MUSIC.LZH"; }));  // BS
  ASSERT_TRUE(Press(0x0E, 0x08, [&] { return CurDir().empty(); }));
  EXPECT_STREQ(p.fileList.entries[p.fileList.cursor].name, "MUSIC.LZH") << "back on the archive";
  EXPECT_EQ(env.TextAt(50, 10, 31), Dir("A:\\"));
  EXPECT_EQ(zovi::testing::ReadBytes((env.root() / "MUSIC.LZH").string()), archive);
}

TEST_F(ArchiveSessionTest, DeviceScreenSavesInsideTheArchiveAreRefusedAndChangeNothing) {
  program::Program& p = Ready();
  browser::CursorTo(p, IndexOf("MUSIC.LZH"));
  ASSERT_TRUE(Press(0x1C, 0x0D, [&] { return CurDir() == "MUSIC.LZH"; }));
  browser::CursorTo(p, IndexOf("SONG.MDX"));

  auto underTheBox = [&] {
    std::string cells;
    for (int row = 10; row <= 21; ++row) cells += env.TextAt(54, row, 21) + "\n";
    return cells;
  };
  const std::string before = underTheBox();
  // Each save: the disk error written at the cursor in the box (its window does not hold
  // the handler's place), then the box's own message.
  std::vector<std::string> boxes;
  auto refused = [&] {
    return p.critErrorSeen == diskerr::kCritErrorFlagged &&
           env.TextAt(56, 19, 17) == "can't file write ";
  };
  browser::ScriptedUser user(env.machine());
  user.Then([&] { return env.TextAt(56, 18, 16) == "DEVICE H: OPM8  "; }, [&] { user.Press("A"); });
  for (const char* next : {"SPACE", "ESC"})
    user.Then(refused, [&, next] {
      boxes.push_back(underTheBox());
      p.critErrorSeen = 0;
      user.Press(next);
    });
  ASSERT_TRUE(Press(kScanShiftF3, 0, [&] { return user.Done(); }));
  MainLoopPass(p, state);
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes) {
    EXPECT_NE(box.find("Error: write protec \n t on drive A"), std::string::npos) << box;
    EXPECT_NE(box.find("  DEVICE H: OPM8     \n  can't file write"), std::string::npos) << box;
  }
  EXPECT_EQ(underTheBox(), before) << "the screen under the box is drawn back";
  EXPECT_EQ(zovi::testing::ReadBytes((env.root() / "MUSIC.LZH").string()), archive);
  EXPECT_EQ(RootFiles(), (std::vector<std::string>{"MUSIC.LZH", "OTHER.MDX"}));
  EXPECT_EQ(CurDir(), "MUSIC.LZH");
}

}  // namespace
}  // namespace zovi::app
