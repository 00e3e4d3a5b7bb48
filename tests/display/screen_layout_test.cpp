/*
 * Tests the screen drawn once at start, with its text panel, attributes, palette and graphics, and
 * the status update that later writes changing values into it. The layout draws the fixed labels
 * and ranges; the update overwrites only the value fields. Draw therefore has to come first, and
 * text that a value runs over is not repaired afterwards. The values come from the driver's
 * control block, the DOS current directory and the driver's play state, which the tests change
 * between updates.
 */
#include "display/screen_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "display/status.h"
#include "display_fixture.h"
#include "machine/graphics/graphics.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "support/mdx_builder.h"

namespace zovi::display {
namespace {

class ScreenLayoutTest : public testing::DisplayFixture {
 protected:
  void SetUp() override {
    // The directory has to exist before DosChDir can enter it; its path then appears in the
    // panel's DIR field.
    MakeDir("SONGS");
    Ready();
    platform::DosChDir(program().platform, "\\SONGS");
    platform::ConTextMode(program().platform);
  }
  // As after a song's end has been seen: the play-state poll leaves the values alone.
  void Draw() {
    program().runFlags |= program::RF_SONG_ENDED;
    DrawScreenLayout(program());
  }
  void Speed(int16_t v) { playback::SetCbWord(program(), playback::kCbBaseSpeed, v); }
};

TEST_F(ScreenLayoutTest, PanelTextsStandInTheirPlaces) {
  Draw();
  struct Case {
    int column, row;
    std::string text;
  };
  const Case cases[] = {
      {57, 1, " MDX ORVANEL v1.10"},
      {49, 4, "A B C D E F G H P Q R S T U V W "},
      {60, 5, "-STATUS-"},
      {50, 6, "BASE SPEED   :+00(-256..+256)"},
      {50, 7, "BASE VOLUME  :+00(-128..+000)"},
      {50, 8, "MASTER DETUNE:+00(-768..+768)"},
      {50, 9, "PDXNAME      :"},
      {50, 10, "DIR[A:\\SONGS                  ]"},
      {59, 12, "-MDX TITLE-"},
      {50, 16, kAuthorship},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextAt(c.column, c.row, int(c.text.size())), c.text);
  }
}

TEST_F(ScreenLayoutTest, HeaderStartsWithTheFourLogoCharacters) {
  Draw();
  // User-defined JIS 7621h..7624h: left cells 2156h.., right cells 21D6h..
  for (int i = 0; i < 4; ++i) {
    // The cell code holds the JIS bytes swapped, with 20h taken from the first: 7621h becomes
    // 2156h. The right half adds 80h to the low byte, giving 21D6h.
    EXPECT_EQ(TextCode(49 + 2 * i, 1), 0x2156 + 0x100 * i);
    EXPECT_EQ(TextCode(50 + 2 * i, 1), 0x21D6 + 0x100 * i);
  }
}

TEST_F(ScreenLayoutTest, PanelCellsCarryTheirAttributes) {
  Draw();
  struct Case {
    int column, row;
    uint8_t attr;
  };
  // Columns and rows count from 1, so column 80 is the last cell of a line. The 81h cells in rows
  // 2 and 3 are where the meter's bars stand, and the meter hook writes no attributes itself.
  const Case cases[] = {
      {1, 1, 0x49},   {47, 1, 0x49},  {48, 1, 0x41},  {1, 2, 0x49},  {47, 2, 0x49}, {48, 2, 0x41},
      {1, 4, 0x49},   {48, 4, 0x41},  {49, 2, 0x81},  {79, 2, 0x81}, {49, 3, 0x81}, {79, 3, 0x81},
      {49, 4, 0xA9},  {80, 4, 0xA9},  {49, 1, 0xE1},  {60, 5, 0xE1}, {50, 6, 0xE1}, {64, 9, 0xE1},
      {50, 10, 0xE1}, {59, 12, 0xE1}, {50, 16, 0xE1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
    EXPECT_EQ(AttrAt(c.column, c.row), c.attr);
  }
  // Row 3 on the left is not written: the erase attribute stays.
  EXPECT_EQ(AttrAt(1, 3), 0xE1);
}

TEST_F(ScreenLayoutTest, GraphicsAreSetUpClearedAndLabelled) {
  // A step of 97 spreads marks over the whole plane cheaply. Byte 97 is one of them and is the one
  // checked below.
  for (int off = 0; off < 32000; off += 97)
    machine().memory().Write8(machine::FarPtr{platform::kGvramGreen, uint16_t(off)}, 0xFF);
  // Each component is a 4-bit value that the display widens by repeating the digit: 1, 2, 3
  // becomes 11h, 22h, 33h.
  program().backColour = program::BackColour{1, 2, 3};
  Draw();
  machine::Graphics& g = machine().graphics();
  EXPECT_TRUE(g.Shown());
  EXPECT_EQ(g.PaletteRgb(0), 0x112233u);
  EXPECT_EQ(g.PaletteRgb(1), 0x0000FFu);
  EXPECT_EQ(g.PaletteRgb(6), 0xFFFF00u);
  EXPECT_EQ(g.PaletteRgb(7), 0xFFFFFFu);
  EXPECT_EQ(g.PaletteRgb(10), 0xFF0000u);
  EXPECT_EQ(g.PaletteRgb(15), 0xFFFFFFu);
  EXPECT_EQ(g.DisplayPlane(2)[97], 0);               // green cleared
  EXPECT_EQ(g.DisplayPlane(0)[256 * 80 + 5], 0xAA);  // the upper scroll bar
}

TEST_F(ScreenLayoutTest, NoPaletteOptionLeavesThePaletteAlone) {
  // Port A8h selects palette entry 0 and the next three set its components. All are 9, so the
  // expected 999999h does not depend on their order.
  platform::OutPort(program().platform, 0xA8, 0);
  platform::OutPort(program().platform, 0xAA, 9);
  platform::OutPort(program().platform, 0xAC, 9);
  platform::OutPort(program().platform, 0xAE, 9);
  // Read before the layout is drawn, so that entry 3 shows whether the other colours were left
  // alone too.
  uint32_t before = machine().graphics().PaletteRgb(3);
  program().runFlags |= program::RF_NO_PALETTE;
  Draw();
  EXPECT_EQ(machine().graphics().PaletteRgb(0), 0x999999u);
  EXPECT_EQ(machine().graphics().PaletteRgb(3), before);
}

TEST_F(ScreenLayoutTest, StatusValuesOfFourCharactersReachTheRangeText) {
  Draw();
  Speed(-123);
  UpdateStatus(program());
  // The value field is three columns wide, 64 to 66. The fourth character of -123 falls on column
  // 67 and replaces the opening bracket.
  EXPECT_EQ(TextAt(50, 6, 29), "BASE SPEED   :-123-256..+256)");
  EXPECT_EQ(AttrAt(64, 6), 0xE1);
  Speed(5);
  UpdateStatus(program());
  // The range text is drawn once: the fourth character stays.
  EXPECT_EQ(TextAt(64, 6, 4), "+053");
}

TEST_F(ScreenLayoutTest, StatusShowsVolumeAsNegatedAttenuationAndDetune) {
  Draw();
  playback::SetCbByte(program(), playback::kCbAttenuation, 20);
  playback::SetCbWord(program(), playback::kCbMasterDetune, -700);
  UpdateStatus(program());
  EXPECT_EQ(TextAt(64, 7, 3), "-20");
  EXPECT_EQ(TextAt(64, 8, 4), "-700");
  // Zero is shown with a plus sign, so the negated value must not come out as -00.
  playback::SetCbByte(program(), playback::kCbAttenuation, 0);
  UpdateStatus(program());
  EXPECT_EQ(TextAt(64, 7, 3), "+00");
}

TEST_F(ScreenLayoutTest, StatusFollowsTheDirectoryAndShortensLongPaths) {
  Draw();
  MakeDir("SONGS/ARCADE/SHOOTERS/EIGHTIES");
  // Relative to the SONGS directory that SetUp made current.
  platform::DosChDir(program().platform, "ARCADE");
  UpdateStatus(program());
  // The path field is 26 columns, padded with spaces up to the closing bracket in column 80.
  // Without the padding, the rest of a longer path would stay behind.
  EXPECT_EQ(TextAt(54, 10, 27), "A:\\SONGS\\ARCADE           ]");
  platform::DosChDir(program().platform, "SHOOTERS\\EIGHTIES");
  UpdateStatus(program());
  // The full path has 33 characters and does not fit. The drive and root are kept, then three dots
  // and the last 19 characters: 3 + 3 + 19 = 25. The cut goes by length, so it can fall inside a
  // name, as in the E of ARCADE.
  EXPECT_EQ(TextAt(54, 10, 27), "A:\\...E\\SHOOTERS\\EIGHTIES ]");
}

TEST_F(ScreenLayoutTest, StatusColoursThePlayState) {
  Draw();
  testing::MdxSong song;
  song.title = "T";
  song.tracks[0] = {0xB6, 0xFF, 0xB6, 0xFF, 0xF1, 0x00};
  std::string bytes = testing::BuildMdx(song);
  platform::FarPtr at{0x6000, 0};
  platform::PokeBlock(program().platform, at, bytes.data(), bytes.size());
  // The play state is asked of the driver, so a real song has to be loaded and started. It must be
  // accepted here, or the checks below would mean nothing.
  ASSERT_EQ(platform::DriverSendMdx(program().platform, at, uint16_t(bytes.size())), 0);
  platform::DriverPlay(program().platform);
  UpdateStatus(program());
  EXPECT_EQ(TextAt(50, 11, 14), "Now playing...");
  EXPECT_EQ(AttrAt(50, 11), 0xA1);
  platform::DriverPause(program().platform);
  UpdateStatus(program());
  // The shorter text is padded to the 14 characters of the playing text, so that none of the old
  // one remains.
  EXPECT_EQ(TextAt(50, 11, 14), "Now stop...   ");
  EXPECT_EQ(AttrAt(50, 11), 0xC1);
  platform::DriverStop(program().platform);
  UpdateStatus(program());  // the end is seen once: the text is erased in the normal colour
  EXPECT_EQ(TextAt(50, 11, 14), std::string(14, ' '));
  EXPECT_EQ(AttrAt(50, 11), 0xE1);
}

}  // namespace
}  // namespace zovi::display
