// Saving in the device screen never writes outside the drive, whatever links the folder holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devices/device_screen.h"
#include "devices/device_table.h"
#include "devices/devices_fixture.h"
#include "platform/console.h"
#include "platform/dos.h"

namespace zovi::devices {
namespace {

namespace fs = std::filesystem;

struct OutsideCase {
  const char* name;
  const char* key;  // the save: A writes a new table, SPACE the song's record
  bool folderLink;  // the current folder is a link to the folder outside
};

class DeviceTableOutsideTest : public DevicesTest,
                               public ::testing::WithParamInterface<OutsideCase> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zovi-outside-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    outside_ = fs::canonical(tmpl);
    outsideTable_ =
        Record("*", {1, 2, 3, 4, 5, 6, 7, 8}) + Record("OTHER", {8, 7, 6, 5, 4, 3, 2, 1});
    std::ofstream(outside_ / "ZADO.MDV", std::ios::binary) << outsideTable_;
  }
  void TearDown() override { fs::remove_all(outside_); }
  std::string Outside() {
    std::ifstream in(outside_ / "ZADO.MDV", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Either a link named ZADO.MDV to the table outside, or the folder shown replaced by a
  // link to the folder outside after the program went in.
  void LinkOutside(program::Program& p, bool folderLink) {
    if (folderLink) {
      env.MakeDir("SONGS");
      ASSERT_EQ(platform::DosChDir(p.platform, "SONGS"), 0);
      fs::rename(env.root() / "SONGS", env.root() / "SONGS.OLD");
      fs::create_directory_symlink(outside_, env.root() / "SONGS");
    } else {
      fs::create_symlink(outside_ / "ZADO.MDV", env.root() / "ZADO.MDV");
    }
  }
  std::string outsideTable_;  // the whole table of another folder
  fs::path outside_;
};

TEST_P(DeviceTableOutsideTest, TheFileOutsideStaysAsItWas) {
  const OutsideCase& c = GetParam();
  program::Program& p = Ready();
  ASSERT_NO_FATAL_FAILURE(LinkOutside(p, c.folderLink));
  UserScript user(env.machine());
  user.Keys({c.key, "ESC"});
  SelectDevices(p);
  EXPECT_TRUE(user.Done());
  EXPECT_EQ(Outside(), outsideTable_);
  if (!c.folderLink) {
    EXPECT_TRUE(fs::is_symlink(env.root() / "ZADO.MDV")) << "the link stays";
  }
}

// A save refused for leaving the drive is reported as any failed save is.
TEST_P(DeviceTableOutsideTest, ARefusedSaveSaysSo) {
  const OutsideCase& c = GetParam();
  program::Program& p = Ready();
  ASSERT_NO_FATAL_FAILURE(LinkOutside(p, c.folderLink));
  platform::ConWindow(p.platform, 55, 10, 73, 21);  // the device screen's box
  EXPECT_EQ(std::string(c.key) == "A" ? CreateDeviceTable(p) : StoreSongDevices(p), -1);
  EXPECT_EQ(MessageLineText(), "can't file write ");
  EXPECT_EQ(Outside(), outsideTable_);
}

INSTANTIATE_TEST_SUITE_P(Saves, DeviceTableOutsideTest,
                         ::testing::Values(OutsideCase{"NewTableThroughAFileLink", "A", false},
                                           OutsideCase{"RecordThroughAFileLink", "SPACE", false},
                                           OutsideCase{"NewTableInAFolderLink", "A", true},
                                           OutsideCase{"RecordInAFolderLink", "SPACE", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zovi::devices
