#include "devices/device_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "devices/devices_fixture.h"
#include "platform/console.h"

namespace zovi::devices {
namespace {

// Eight different non-zero devices, so a lookup that finds nothing must leave exactly these; a
// partial write or a reset to 0 would show.
const Devices kStart = {8, 7, 6, 5, 4, 3, 2, 1};

// The table operations write their messages into the device box; the box is the window.
class DeviceTableTest : public DevicesTest {
 protected:
  // The window's corner is at 55,10, so box column 2, row 10 is screen cell 55+2-1 = 56, 10+10-1 =
  // 19, the cell where MessageLineText starts reading.
  program::Program& Box() {
    program::Program& p = Ready();
    platform::ConWindow(p.platform, 55, 10, 73, 21);
    return p;
  }
  // Every message of the table operations stands on the box's row 10 in red reverse, and
  // the console is left in the box's green.
  void ExpectMessage(const std::string& text) {
    // The comparison covers 17 cells, so an expected text has to be exactly 17 characters long,
    // trailing spaces included.
    EXPECT_EQ(MessageLineText(), text);
    for (int col = 56; col < 56 + 17; ++col) EXPECT_EQ(env.AttrAt(col, 19), kAttrRedReverse) << col;
    // The message fills columns 56 to 72 and leaves the cursor behind it, so this letter lands in
    // column 73 and shows the attribute now in force. It stays outside the cells read as message
    // text.
    platform::ConPuts(prog().platform, "g");
    EXPECT_EQ(env.AttrAt(73, 19), kAttrGreen) << "the attribute goes back to green";
  }
};

// One lookup: the table on disk, the song, the device limit, and what must come back.
struct LookupCase {
  // Becomes the test's name once everything but letters and digits is dropped, so two rows must
  // still differ after that.
  const char* what;
  // Keeps a missing file apart from an empty one, which the file string alone could not do.
  bool hasFile;
  std::string file;
  const char* song;
  int deviceCount;
  // 0 when the song's own record was applied, 1 for the default, -1 when neither was found and the
  // driver keeps kStart.
  int result;
  Devices applied;
};

// Has to stay above kLookups, whose rows copy it while the file's globals are initialised from top
// to bottom.
const std::string kDefault = Record("*", {1, 0, 2, 0, 0, 0, 0, 0});

// Rows holding NUL bytes or cut-off records pass an explicit length, since a plain literal would
// end at its first NUL. The limit works on the device number, not the part: with a count of 3,
// {1,2,3,4,5} becomes {1,2,3,0,0}, while with a count of 5 the devices 3 and 5 on parts 7 and 8
// stay. Likewise 0x1A (26) and 0x0D (13) become 0 under a count of 11, but 10 is kept.
const LookupCase kLookups[] = {
    {"no file", false, "", "SONG.MDX", 11, -1, kStart},
    {"empty file", true, "", "SONG.MDX", 11, -1, kStart},
    {"the song's record",
     true,
     Record("OTHER", {9, 9, 9, 9, 9, 9, 9, 9}) + Record("SONG", {2, 3, 4, 5, 6, 7, 8, 9}),
     "SONG.MDX",
     11,
     0,
     {2, 3, 4, 5, 6, 7, 8, 9}},
    {"the song's record before the default",
     true,
     kDefault + Record("SONG", {3, 0, 0, 0, 0, 0, 0, 4}),
     "SONG.MDX",
     11,
     0,
     {3, 0, 0, 0, 0, 0, 0, 4}},
    {"the default when the song has none",
     true,
     kDefault + Record("OTHER", {9, 9, 9, 9, 9, 9, 9, 9}),
     "SONG.MDX",
     11,
     1,
     {1, 0, 2, 0, 0, 0, 0, 0}},
    {"a star record not first is no default", true,
     Record("OTHER", {9, 9, 9, 9, 9, 9, 9, 9}) + kDefault, "SONG.MDX", 11, -1, kStart},
    {"the first of two records of the song",
     true,
     Record("SONG", {1, 1, 0, 0, 0, 0, 0, 0}) + Record("SONG", {2, 2, 0, 0, 0, 0, 0, 0}),
     "SONG.MDX",
     11,
     0,
     {1, 1, 0, 0, 0, 0, 0, 0}},
    {"lower-case record name",
     true,
     Record("song", {4, 4, 0, 0, 0, 0, 0, 0}),
     "SONG.MDX",
     11,
     0,
     {4, 4, 0, 0, 0, 0, 0, 0}},
    {"name ends at its first space",
     true,
     Record("AB CD", {5, 0, 0, 0, 0, 0, 0, 0}),
     "AB.MDX",
     11,
     0,
     {5, 0, 0, 0, 0, 0, 0, 0}},
    {"name ends at its first NUL",
     true,
     std::string("AB\0XYZ  ", 8) + std::string("\x06\0\0\0\0\0\0\0", 8),
     "AB.MDX",
     11,
     0,
     {6, 0, 0, 0, 0, 0, 0, 0}},
    {"a record named before the space does not match the whole field", true,
     Record("AB CD", {5, 0, 0, 0, 0, 0, 0, 0}), "ABCD.MDX", 11, -1, kStart},
    {"a prefix of the song is no match", true, Record("SON", {5, 0, 0, 0, 0, 0, 0, 0}), "SONG.MDX",
     11, -1, kStart},
    {"line-feed and zero device bytes read as they are",
     true,
     Record("X", {10, 0, 10, 0, 10, 0, 10, 0}) + Record("SONG", {10, 0, 0x1A, 0x0D, 0, 0, 0, 1}),
     "SONG.MDX",
     11,
     0,
     {10, 0, 0, 0, 0, 0, 0, 1}},
    {"devices above DeviceCount become 0",
     true,
     Record("SONG", {1, 2, 3, 4, 5, 0, 0, 0}),
     "SONG.MDX",
     3,
     0,
     {1, 2, 3, 0, 0, 0, 0, 0}},
    {"parts beyond DeviceCount keep valid devices",
     true,
     Record("SONG", {0, 0, 0, 0, 0, 0, 3, 5}),
     "SONG.MDX",
     5,
     0,
     {0, 0, 0, 0, 0, 0, 3, 5}},
    {"a short tail is ignored",
     true,
     Record("SONG", {2, 0, 0, 0, 0, 0, 0, 0}) + std::string("SONG   ", 7),
     "SONG.MDX",
     11,
     0,
     {2, 0, 0, 0, 0, 0, 0, 0}},
    {"a short tail is no record",
     true,
     kDefault + std::string("SONG    \x03\x03", 10),
     "SONG.MDX",
     11,
     1,
     {1, 0, 2, 0, 0, 0, 0, 0}},
    {"a short star file is no default", true, std::string("*      \x01\x02", 9), "SONG.MDX", 11, -1,
     kStart},
};

class LookupTest : public DeviceTableTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, AppliesTheSongsRecordOrTheDefault) {
  const LookupCase& c = GetParam();
  program::Program& p = Ready();
  if (c.hasFile) WriteTable(c.file);
  SetSong(c.song);
  SetDriverDevices(kStart);
  // Set after Ready so that the row, and not the machine's own driver, decides the highest device
  // allowed.
  p.deviceCount = uint16_t(c.deviceCount);

  EXPECT_EQ(LookupSongDevices(p), c.result);
  EXPECT_EQ(DriverDevices(), c.applied);
  if (c.hasFile) {
    EXPECT_EQ(TableBytes(), c.file) << "the lookup never writes";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupTest, ::testing::ValuesIn(kLookups),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                           std::string name;
                           // GoogleTest refuses spaces and punctuation in parameter names: "the
                           // song's record" becomes "thesongsrecord". The cast is needed because
                           // isalnum is undefined for negative char values.
                           for (const char* c = info.param.what; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// The default and 4999 other records come first, so SONG starts at byte 16 * 5000 = 80000. An
// offset held in 16 bits would wrap and miss it, and the default in front must not be taken
// instead.
TEST_F(DeviceTableTest, LookupFindsTheSongFarIntoALargeFile) {
  program::Program& p = Ready();
  std::string file = Record("*", {1, 1, 1, 1, 1, 1, 1, 1});
  for (int i = 1; i < 5000; ++i) file += Record("S" + std::to_string(i), {9, 9, 9, 9, 9, 9, 9, 9});
  file += Record("SONG", {3, 4, 5, 6, 7, 8, 9, 10});
  WriteTable(file);
  EXPECT_EQ(LookupSongDevices(p), 0);
  EXPECT_EQ(DriverDevices(), (Devices{3, 4, 5, 6, 7, 8, 9, 10}));
}

// The driver's current devices become the new default, and all older records go, the song's own
// included.
TEST_F(DeviceTableTest, CreateEmptiesTheFileDownToTheDefaultRecord) {
  program::Program& p = Box();
  WriteTable(Record("*", {9, 9, 9, 9, 9, 9, 9, 9}) + Record("SONG", {1, 2, 3, 4, 5, 6, 7, 8}));
  SetDriverDevices({1, 0, 2, 0, 0, 0, 0, 0});

  EXPECT_EQ(CreateDeviceTable(p), 0);
  EXPECT_EQ(TableBytes(), Record("*", {1, 0, 2, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(std::filesystem::exists(env.root() / "ZADO.$$$")) << "the new file took the name";
  ExpectMessage(
      "New dev.\x1c"
      "ZADO.MDV");
}

// Having no old file is no error: the result is 0, just as when one is replaced.
TEST_F(DeviceTableTest, CreateMakesTheFileWhenThereIsNone) {
  program::Program& p = Box();
  SetDriverDevices({0, 0, 0, 0, 0, 0, 0, 11});
  EXPECT_EQ(CreateDeviceTable(p), 0);
  EXPECT_EQ(TableBytes(), Record("*", {0, 0, 0, 0, 0, 0, 0, 11}));
}

// A directory in the way: neither open nor create can have the file, and the saves say so.
TEST_F(DeviceTableTest, WritingOperationsSaySoWhenTheFileCannotBeHad) {
  program::Program& p = Box();
  env.MakeDir("ZADO.MDV");
  EXPECT_EQ(CreateDeviceTable(p), -1);
  ExpectMessage("can't file write ");
  // Blanks the first message, text and red cells alike; otherwise the second check could pass on
  // what the first operation left there.
  platform::ConGotoXY(p.platform, 2, 10);
  platform::ConPuts(p.platform, "                 ");
  EXPECT_EQ(StoreSongDevices(p), -1);
  ExpectMessage("can't file write ");
  EXPECT_EQ(LookupSongDevices(p), -1);
  EXPECT_TRUE(std::filesystem::is_directory(env.root() / "ZADO.MDV"));
  EXPECT_FALSE(std::filesystem::exists(env.root() / "ZADO.$$$"));
}

// The same devices are stored twice, as default and as the song's record, giving a file of 32
// bytes. The result is 0, as for an append; 1 is kept for a replaced record.
TEST_F(DeviceTableTest, StoreWithoutAFileCreatesItWithTheDefaultThenTheSong) {
  program::Program& p = Box();
  SetDriverDevices({1, 0, 2, 0, 0, 0, 0, 0});
  EXPECT_EQ(StoreSongDevices(p), 0);
  EXPECT_EQ(TableBytes(),
            Record("*", {1, 0, 2, 0, 0, 0, 0, 0}) + Record("SONG", {1, 0, 2, 0, 0, 0, 0, 0}));
  ExpectMessage(
      "SONG    \x1c"
      "ZADO.MDV");
}

TEST_F(DeviceTableTest, StoreAppendsARecordForANewSong) {
  program::Program& p = Box();
  const std::string before =
      Record("*", {1, 2, 3, 4, 5, 6, 7, 8}) + Record("OTHER", {2, 2, 2, 2, 2, 2, 2, 2});
  WriteTable(before);
  // Eight letters fill the name field completely, so no padding separates the name from the first
  // device byte; the extension is dropped.
  SetSong("LONGNAME.MDX");
  SetDriverDevices({3, 1, 0, 0, 0, 0, 0, 2});
  EXPECT_EQ(StoreSongDevices(p), 0);
  EXPECT_EQ(TableBytes(), before + Record("LONGNAME", {3, 1, 0, 0, 0, 0, 0, 2}));
  ExpectMessage(
      "LONGNAME\x1c"
      "ZADO.MDV");
}

// The match ignores case, and the name is rewritten along with the devices: "song" becomes "SONG".
// The second record of the same song in the tail must survive, as the lookup also stops at the
// first.
TEST_F(DeviceTableTest, StoreReplacesTheFirstRecordOfTheSongInPlace) {
  program::Program& p = Box();
  const std::string head = Record("*", {1, 2, 3, 4, 5, 6, 7, 8});
  const std::string tail =
      Record("SONG", {7, 7, 7, 7, 7, 7, 7, 7}) + Record("OTHER", {2, 2, 2, 2, 2, 2, 2, 2});
  WriteTable(head + Record("song", {9, 9, 9, 9, 9, 9, 9, 9}) + tail);
  SetDriverDevices({4, 0, 0, 0, 0, 0, 0, 5});
  EXPECT_EQ(StoreSongDevices(p), 1);
  EXPECT_EQ(TableBytes(), head + Record("SONG", {4, 0, 0, 0, 0, 0, 0, 5}) + tail);
  // The literal is split because E is a hex digit: written in one piece, the escape would run on
  // into "Exchange".
  ExpectMessage(
      "SONG    \x1c"
      "Exchange");
}

// The record lies at byte 80000. A 16-bit offset would wrap to 80000 - 65536 = 14464 and overwrite
// a different song's record, which the comparison of the whole file would catch.
TEST_F(DeviceTableTest, StoreReplacesARecordBeyondTheFirst64KiloBytes) {
  program::Program& p = Box();
  std::string file = Record("*", {1, 1, 1, 1, 1, 1, 1, 1});
  for (int i = 1; i < 6000; ++i) {
    file += Record(i == 5000 ? "SONG" : "S" + std::to_string(i), {9, 9, 9, 9, 9, 9, 9, 9});
  }
  WriteTable(file);
  SetDriverDevices({2, 4, 6, 8, 1, 3, 5, 7});
  EXPECT_EQ(StoreSongDevices(p), 1);

  std::string expected = file;
  expected.replace(16 * 5000, 16, Record("SONG", {2, 4, 6, 8, 1, 3, 5, 7}));
  const std::string after = TableBytes();
  // Stops the test on a size mismatch, before substr could throw on a file that came out too
  // short.
  ASSERT_EQ(after.size(), file.size());
  EXPECT_EQ(after.substr(16 * 5000, 16), expected.substr(16 * 5000, 16));
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of 96000 bytes.
  EXPECT_TRUE(after == expected) << "only the song's 16 bytes change";
}

TEST_F(DeviceTableTest, StoreWritesNothingForADirectoryOrAPseudoEntry) {
  for (const char* name : {"SUBDIR", "UP_DIR<", "NoFile<"}) {
    SCOPED_TRACE(name);
    program::Program& p = Box();
    SetSong(name, program::DE_DIR);
    const std::string before = MessageLineText();
    EXPECT_EQ(StoreSongDevices(p), -1);
    EXPECT_FALSE(TableExists());
    EXPECT_EQ(MessageLineText(), before);
  }
}

// Replacing stays on the grid, so a broken end does not prevent it: bytes 16 to 31 change and the
// 6 tail bytes from 32 on stay.
TEST_F(DeviceTableTest, StoreReplacesBeforeAShortTailAndLeavesTheTail) {
  program::Program& p = Box();
  const std::string tail("SONG\x01\x02", 6);
  WriteTable(Record("*", {1, 1, 1, 1, 1, 1, 1, 1}) + Record("SONG", {9, 9, 9, 9, 9, 9, 9, 9}) +
             tail);
  SetDriverDevices({5, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(StoreSongDevices(p), 1);
  EXPECT_EQ(TableBytes(), Record("*", {1, 1, 1, 1, 1, 1, 1, 1}) +
                              Record("SONG", {5, 0, 0, 0, 0, 0, 0, 0}) + tail);
}

// A record appended behind a short tail would stand off the 16-byte grid and never be
// read back; the store refuses, says why, and the file stays as it was.
TEST_F(DeviceTableTest, StoreAppendsNothingBehindAShortTailAndSaysTheFileIsBroken) {
  program::Program& p = Box();
  // Makes 19 bytes, so an appended record would start at 19, while records are read at 16, 32 and
  // so on.
  const std::string file = Record("*", {1, 1, 1, 1, 1, 1, 1, 1}) + std::string("OTH", 3);
  WriteTable(file);
  EXPECT_EQ(StoreSongDevices(p), -1);
  EXPECT_EQ(TableBytes(), file);
  ExpectMessage("ZADO.MDV broken  ");
}

}  // namespace
}  // namespace zovi::devices
