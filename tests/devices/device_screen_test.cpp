/*
 * Works the device select screen with scripted keys and clicks, then compares what it leaves
 * behind: text VRAM, the driver's devices, the program's copy, the table file and free memory.
 * SelectDevices holds control until the user leaves, so each script is complete before the call.
 * What can be seen only while the box is open is copied into locals by a step of the script and
 * compared after the return. Key and click behaviour is held in tables, one test for each row.
 */
#include "devices/device_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/devices_fixture.h"
#include "machine/console/console.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/graphics.h"
#include "program/run_flags.h"

namespace zovi::devices {
namespace {

// No number occurs twice here, so this choice passes the check for duplicates. Zeros pass as well,
// since 0 may stand on several parts.
const Devices kOneToEight = {1, 2, 3, 4, 5, 6, 7, 8};
const Devices kZeros = {};

class DeviceScreenTest : public DevicesTest {
 protected:
  // Opens the screen and works it with the script until the screen returns.
  void Run(UserScript& user) {
    // Returns only once the script closes the screen, so a script must end with a key or click
    // that leaves.
    SelectDevices(prog());
    EXPECT_TRUE(user.Done()) << "the screen returned before the script was used up";
    EXPECT_FALSE(user.Overran()) << "the screen did not leave when the script said so";
  }
  // Both halves of text VRAM (codes at A000h, attributes at A200h), 25 rows.
  std::vector<uint8_t> TextVram() {
    // Each half is 80 x 25 cells of two bytes, 4000 in all: codes fill the first 4000 bytes of the
    // result, attributes the rest.
    std::vector<uint8_t> bytes(2 * 4000);
    platform::PeekBlock(prog().platform, platform::FarPtr{0xA000, 0}, bytes.data(), 4000);
    platform::PeekBlock(prog().platform, platform::FarPtr{0xA200, 0}, bytes.data() + 4000, 4000);
    return bytes;
  }
  void FillTextVram() {
    // Codes repeat every 90 cells and attributes every 7, so text put back in the wrong place
    // shows. Cell 80, the start of the second row, gets code 0x71 and attribute 0x61.
    for (int cell = 0; cell < 2000; ++cell) {
      platform::PokeWord(prog().platform, platform::FarPtr{0xA000, uint16_t(2 * cell)},
                         uint16_t(0x21 + cell % 90));
      platform::PokeByte(prog().platform, platform::FarPtr{0xA200, uint16_t(2 * cell)},
                         uint8_t(0x01 | ((cell % 7) << 5)));
    }
  }
  // The cells under the box, columns 54 to 74 of rows 10 to 21: codes and attributes.
  std::vector<uint8_t> UnderTheBox() {
    // One column more on each side than the 19 the box covers, so damage just beside it is noticed
    // as well.
    std::vector<uint8_t> all = TextVram(), cells;
    for (int row = 10; row <= 21; ++row) {
      for (int col = 54; col <= 74; ++col) {
        // Rows and columns count from 1 and a cell takes two bytes: row 10, column 54 is (9 * 80 +
        // 53) * 2 = 1546.
        const int at = ((row - 1) * 80 + col - 1) * 2;
        for (int half : {0, 4000}) cells.insert(cells.end(), &all[half + at], &all[half + at + 2]);
      }
    }
    return cells;
  }
  bool BoxShown() { return env.TextAt(58, 10, 13) == "Device Select"; }
  std::string NameOnScreen(int part) { return env.TextAt(66, 11 + part, 7); }
  // FFFFh paragraphs are more than DOS can ever give, so the call fails, allocates nothing and
  // reports the largest free block.
  uint16_t LargestFreeBlock() {
    uint16_t seg = 0, largest = 0;
    platform::DosAllocMem(prog().platform, 0xFFFF, seg, &largest);
    return largest;
  }
};

TEST_F(DeviceScreenTest, BoxShowsTheTitleThePartsAndTheirDeviceNames) {
  Ready();
  UserScript user(env.machine());
  std::vector<std::string> rows;
  // Waits for the name of part H, the last in the list, so that the rows are not read from a
  // half-drawn box.
  user.Then(
      [&] {
        for (int row = 10; row <= 21; ++row) rows.push_back(env.TextAt(55, row, 19));
        EXPECT_EQ(env.AttrAt(58, 10), kAttrWhiteReverse);
        EXPECT_EQ(env.AttrAt(56, 11), kAttrGreenReverse) << "part A is the current part";
        EXPECT_EQ(env.AttrAt(64, 11), kAttrGreenReverse);
        EXPECT_EQ(env.AttrAt(56, 12), kAttrGreen);
        EXPECT_EQ(env.AttrAt(66, 12), kAttrGreen);
        for (int col : {55, 73}) {
          for (int row : {10, 20, 21}) EXPECT_EQ(env.AttrAt(col, row), kAttrBlueReverse);
        }
      },
      4, [&] { return NameOnScreen(7) == "OPM8   "; });
  user.Key("ESC");
  Run(user);

  // If the step never ran, `rows` is empty and the indexing below would read past its end. Index 0
  // is screen row 10, so index 9 is the message line, row 19.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "   Device Select   ");
  EXPECT_EQ(rows[1], " DEVICE A: OPM1    ");
  EXPECT_EQ(rows[8], " DEVICE H: OPM8    ");
  EXPECT_EQ(rows[9], std::string(19, ' '));
  EXPECT_EQ(rows[11], std::string(19, ' '));
}

TEST_F(DeviceScreenTest, EscLeavesTheScreenTheDriverAndTheFileAsTheyWere) {
  program::Program& p = Ready();
  FillTextVram();
  const std::vector<uint8_t> screen = TextVram();
  const std::string file = Record("*", {1, 1, 1, 1, 1, 1, 1, 1}) + Record("SONG", kZeros);
  WriteTable(file);
  // The keys below turn this into {4, 10, 1, 11, 0, 0, 0, 9} on the screen: A goes from 3 to 4, B
  // from 0 over 11 to 10, C from 0 to 1. ESC must drop all three changes.
  SetDriverDevices({3, 0, 0, 11, 0, 0, 0, 9});
  // Taken after Ready, so that only memory kept by the screen itself can make a difference.
  const uint16_t freeBefore = LargestFreeBlock();

  UserScript user(env.machine());
  user.Keys({"RIGHT", "DOWN", "LEFT", "LEFT", "DOWN", "RIGHT", "ESC"});
  Run(user);

  EXPECT_TRUE(TextVram() == screen) << "text VRAM byte for byte, columns 54 to 74 included";
  EXPECT_EQ(DriverDevices(), (Devices{3, 0, 0, 11, 0, 0, 0, 9}));
  EXPECT_EQ(TableBytes(), file);
  EXPECT_EQ(LargestFreeBlock(), freeBefore) << "the saved rectangle is given back";
  const auto window = env.machine().console().window();
  EXPECT_EQ(window.top, 17) << "the console rests on the list window again";
  EXPECT_EQ(window.bottom, 22);
  (void)p;
}

// `start` is put in the driver before the screen opens, and `chosen` is what the driver must hold
// after the keys. `what` also becomes the test's name, so its letters and digits must differ from
// those of every other row.
struct KeyCase {
  const char* what;
  Devices start;
  std::vector<const char*> keys;
  Devices chosen;
};

// The numbers go round from 0 to 11, DeviceCount, and back to 0. Part H is reached with seven
// DOWNs; the nine in its row show that the extra two neither wrap nor leave. The row for device 0
// brings A, B and C to 0 with one, two and three LEFTs, which RETURN must not refuse as
// duplicates.
const KeyCase kKeyCases[] = {
    {"left steps the current part down",
     kOneToEight,
     {"DOWN", "LEFT", "LEFT", "RETURN"},
     {1, 0, 3, 4, 5, 6, 7, 8}},
    {"left on 0 gives DeviceCount",
     {0, 2, 3, 4, 5, 6, 7, 8},
     {"LEFT", "RETURN"},
     {11, 2, 3, 4, 5, 6, 7, 8}},
    {"right on DeviceCount gives 0",
     {11, 2, 3, 4, 5, 6, 7, 8},
     {"RIGHT", "RETURN"},
     {0, 2, 3, 4, 5, 6, 7, 8}},
    {"up on part A stays on A", kZeros, {"UP", "RIGHT", "RETURN"}, {1, 0, 0, 0, 0, 0, 0, 0}},
    {"down on part H stays on H",
     kZeros,
     {"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "RIGHT", "RETURN"},
     {0, 0, 0, 0, 0, 0, 0, 1}},
    {"up and down move the current part",
     kZeros,
     {"DOWN", "DOWN", "UP", "RIGHT", "RETURN"},
     {0, 1, 0, 0, 0, 0, 0, 0}},
    {"device 0 on every part passes",
     kOneToEight,
     {"LEFT", "DOWN", "LEFT", "LEFT", "DOWN", "LEFT", "LEFT", "LEFT", "RETURN"},
     {0, 0, 0, 4, 5, 6, 7, 8}},
    {"other keys do nothing", kZeros, {"X", "TAB", "F1", "RETURN"}, kZeros},
};

class KeyChoiceTest : public DeviceScreenTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyChoiceTest, ReturnSendsTheChoiceAndLeaves) {
  const KeyCase& c = GetParam();
  program::Program& p = Ready();
  SetDriverDevices(c.start);
  FillTextVram();
  // Read before the screen opens, for comparison once it has closed.
  const std::vector<uint8_t> under = UnderTheBox();
  UserScript user(env.machine());
  for (const char* key : c.keys) user.Key(key);
  Run(user);

  EXPECT_EQ(DriverDevices(), c.chosen);
  EXPECT_EQ(Devices(p.assignedDevices), c.chosen) << "the program's copy is read again";
  EXPECT_FALSE(TableExists()) << "RETURN writes no device table";
  EXPECT_TRUE(UnderTheBox() == under) << "the box is gone";
}

// GoogleTest takes only letters, digits and underscores in these names, so "left on 0 gives
// DeviceCount" becomes "lefton0givesDeviceCount". The cast is needed because isalnum is undefined
// for negative char values.
std::string CaseName(const char* what) {
  std::string name;
  for (const char* c = what; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyChoiceTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(DeviceScreenTest, ADeviceOnTwoPartsIsRefusedAndNothingIsSentOrStored) {
  Ready();
  SetDriverDevices({1, 2, 0, 4, 3, 6, 7, 8});
  UserScript user(env.machine());
  std::string message;
  // RIGHT takes part B from 2 to 3, which part E already has, so RETURN has to refuse and leave
  // the box open.
  user.Keys({"DOWN", "RIGHT", "RETURN"});
  // The step runs once the 17 columns of the message line are no longer blank. It reads the driver
  // while the box is still open, to show that the refused RETURN sent nothing.
  user.Then(
      [&] {
        message = MessageLineText();
        EXPECT_EQ(env.AttrAt(56, 19), kAttrRedReverse);
        EXPECT_EQ(DriverDevices(), (Devices{1, 2, 0, 4, 3, 6, 7, 8}));
      },
      4, [&] { return MessageLineText() != std::string(17, ' '); });
  // The duplicate is still there, so both saving keys have to be refused too. ESC then closes the
  // screen.
  user.Keys({"SPACE", "A", "ESC"});
  Run(user);

  EXPECT_EQ(message, "Duplicate devices");
  EXPECT_EQ(DriverDevices(), (Devices{1, 2, 0, 4, 3, 6, 7, 8}));
  EXPECT_FALSE(TableExists()) << "neither SPACE nor A writes a refused choice";
}

TEST_F(DeviceScreenTest, SpaceStoresTheSongsRecordAndTheScreenStaysOpen) {
  program::Program& p = Ready();
  // Only 'N' needs a known glyph: part B goes from 2 to 0, whose name NONE is then looked for by
  // its first letter.
  for (int r = 0; r < 8; ++r) p.smallFont.letters['N' - 'A'][r] = uint8_t(0xA0 + r);
  UserScript user(env.machine());
  bool openAfterStore = false;
  std::vector<uint8_t> lineB(8);
  user.Keys({"DOWN", "LEFT", "LEFT", "SPACE"});
  user.Then(
      [&] {
        openAfterStore = BoxShown();
        // Part B's line behind the box already shows NONE: its 'N' is character 25.
        for (int r = 0; r < 8; ++r) {
          // 0x1B80 is where part B's line starts, 0x1400 + 0x780. Name characters are drawn in the
          // green plane, among others.
          lineB[r] = platform::PeekByte(
              p.platform, platform::FarPtr{platform::kGvramGreen, uint16_t(0x1B80 + 25 + 80 * r)});
        }
      },
      4,
      [&] {
        // The song's name is padded to eight characters; with the separator and the file name the
        // text fills all 17 columns.
        return MessageLineText() ==
               "SONG    \x1c"
               "ZADO.MDV";
      });
  // RIGHT takes part B from 0 to 1 after the save, and ESC must drop that step alone.
  user.Keys({"RIGHT", "ESC"});
  Run(user);

  EXPECT_TRUE(openAfterStore);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(lineB[r], 0xA0 + r) << r;
  // The test wrote no table beforehand, so SPACE has to create one, with the default record ahead
  // of the song's and the same choice in both.
  EXPECT_EQ(TableBytes(),
            Record("*", {1, 0, 3, 4, 5, 6, 7, 8}) + Record("SONG", {1, 0, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(DriverDevices(), (Devices{1, 0, 3, 4, 5, 6, 7, 8}))
      << "ESC after SPACE keeps what SPACE sent; the step after it is not sent";
}

TEST_F(DeviceScreenTest, KeyAWritesANewTableWithTheChoice) {
  Ready();
  WriteTable(Record("*", kOneToEight) + Record("SONG", kOneToEight) + Record("X", kZeros));
  UserScript user(env.machine());
  std::string message;
  // Part C goes from 3 to 9. On the way it passes 4 to 8, which parts D to H hold, so a duplicate
  // may matter only when a saving key is pressed.
  user.Keys({"DOWN", "DOWN", "RIGHT", "RIGHT", "RIGHT", "RIGHT", "RIGHT", "RIGHT", "A"});
  user.Then([&] { message = MessageLineText(); }, 4,
            [&] { return MessageLineText() != std::string(17, ' '); });
  user.Key("ESC");
  Run(user);

  EXPECT_EQ(message,
            "New dev.\x1c"
            "ZADO.MDV");
  // The records for SONG and X are gone: key A replaces the whole table with a single default
  // record.
  EXPECT_EQ(TableBytes(), Record("*", {1, 2, 9, 4, 5, 6, 7, 8}));
  EXPECT_EQ(DriverDevices(), (Devices{1, 2, 9, 4, 5, 6, 7, 8}));
}

// SPACE on a table that ends in part of a record: nothing is stored, and the box says why.
TEST_F(DeviceScreenTest, SpaceOnABrokenTableSaysSoAndStoresNothing) {
  Ready();
  const std::string broken = Record("*", kOneToEight) + std::string("SON", 3);
  WriteTable(broken);
  UserScript user(env.machine());
  std::string message;
  uint8_t attr = 0;
  bool stillOpen = false;
  user.Key("SPACE");
  user.Then(
      [&] {
        // These are read while the message is up, as the box no longer exists once SelectDevices
        // has returned.
        message = MessageLineText();
        attr = env.AttrAt(56, 19);
        stillOpen = BoxShown();
      },
      4, [&] { return MessageLineText() != std::string(17, ' '); });
  user.Key("ESC");
  Run(user);

  EXPECT_EQ(message, "ZADO.MDV broken  ");
  EXPECT_EQ(attr, kAttrRedReverse);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(TableBytes(), broken);
}

struct ClickCase {
  int x, y;
  Devices chosen;
};

// Cells are 8 x 16 pixels, so the names, from column 66 and row 11 on, start at x = 65 * 8 = 520
// and y = 10 * 16 = 160. The part is (y - 160) / 16: 175 gives A, 176 gives B, 287 gives H. The
// points come in pairs on either side of each edge; x = 568 still counts and 569 does not.
const ClickCase kClicks[] = {
    {520, 176, {0, 1, 0, 0, 0, 0, 0, 0}},
    {520, 175, {1, 0, 0, 0, 0, 0, 0, 0}},
    {568, 160, {1, 0, 0, 0, 0, 0, 0, 0}},
    {544, 287, {0, 0, 0, 0, 0, 0, 0, 1}},
    {569, 176, kZeros},
    {519, 176, kZeros},
    {544, 159, kZeros},
    {544, 288, kZeros},
};

class ClickTest : public DeviceScreenTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, LeftButtonStepsThePartUnderThePointerAndRightButtonDecides) {
  const ClickCase& c = GetParam();
  program::Program& p = Ready();
  p.runFlags |= program::RF_MOUSE;
  SetDriverDevices(kZeros);
  FillTextVram();
  const std::vector<uint8_t> under = UnderTheBox();
  UserScript user(env.machine());
  user.Click(c.x, c.y, false);
  // The right button is pressed far from the box, since it has to work wherever the pointer is.
  user.Click(320, 200, true);
  Run(user);

  EXPECT_EQ(DriverDevices(), c.chosen);
  EXPECT_TRUE(UnderTheBox() == under) << "the right button leaves as RETURN does";
}

INSTANTIATE_TEST_SUITE_P(Points, ClickTest, ::testing::ValuesIn(kClicks), [](const auto& info) {
  return "x" + std::to_string(info.param.x) + "y" + std::to_string(info.param.y);
});

TEST_F(DeviceScreenTest, NoMemoryForTheSavedTextEndsTheProgramWithStatus5) {
  program::Program& p = Ready();
  uint16_t seg = 0, largest = 0;
  // The first call fails on purpose to learn the size of the largest block, and the second takes
  // that block whole, leaving the screen no room to save the text under its box.
  platform::DosAllocMem(p.platform, 0xFFFF, seg, &largest);
  ASSERT_EQ(platform::DosAllocMem(p.platform, largest, seg), 0);

  // The program ends inside SelectDevices here instead of returning, so the call has to be wrapped
  // to get at the exit status.
  EXPECT_EQ(env.ExitStatusOf([&] { SelectDevices(p); }), 5);
  EXPECT_NE(env.StandardOutput().find("malloc error\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zovi::devices
