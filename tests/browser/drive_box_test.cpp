// The drive selection box.
#include "browser/drive_box.h"

#include <cstring>

#include "app/main_loop.h"
#include "browser_fixture.h"
#include "diskerr/critical_error.h"
#include "machine/memory_map.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/driver.h"
#include "platform/mouse.h"
#include "playback/devices_refresh.h"
#include "program/run_flags.h"
#include "scripted_user.h"

namespace zovi::browser {
namespace {

// The text-VRAM word of the left half of a Shift-JIS character (row 11/12 pieces here).
uint16_t SjisCell(uint8_t s1, uint8_t s2) {
  // One lead byte covers two rows of 94 characters, and the trail byte tells which. For 86h B1h
  // the row starts as 2 * 5 + 1 = 11; B1h is not below 9Fh, so the row becomes 12 and the cell B1h
  // - 9Eh = 19. The word is then (19 + 20h) << 8 | 12 = 330Ch.
  int row = 2 * (s1 - 0x81) + 1;
  int cell;
  if (s2 >= 0x9F) {
    ++row;
    cell = s2 - 0x9E;
  } else {
    // Shift-JIS leaves out trail byte 7Fh, so the bytes above it count one less: 7Eh gives cell 63
    // and 80h gives cell 64.
    cell = s2 - 0x3F - (s2 >= 0x80 ? 1 : 0);
  }
  return uint16_t((cell + 0x20) << 8 | row);
}

// SelectDrive returns only when the box has closed, so each test first queues its steps on the
// scripted user, as a condition to wait for and an action to run. What the box shows has to be
// sampled inside such an action; afterwards the old screen is back.
class DriveBoxTest : public BrowserTest {
 protected:
  // Drives A to E; C's folder is missing, so C is not ready.
  void SetUp() override {
    for (char d : {'B', 'D', 'E'}) {
      env.MakeDir(std::string("drives/") + d);
      env.config.dos.drives.push_back({d, (env.root() / "drives" / std::string(1, d)).string()});
    }
    // C is in the drive list although its folder was never made. That sets it apart from F, which
    // is not in the list at all.
    env.config.dos.drives.push_back({'C', (env.root() / "drives" / "missing").string()});
    user = std::make_unique<ScriptedUser>(env.machine());
    diskerr::InstallCriticalErrorHandler(prog());
    // Text in the list window and under the box, to see it restored.
    platform::ConWindow(prog().platform, 1, 1, 80, 25);
    // Each row gets its number and its own letter (row 10 is "10" and 78 times k), so a row put
    // back in the wrong place is noticed as well as one not put back.
    for (int row = 10; row <= 20; ++row) {
      platform::ConGotoXY(prog().platform, 1, row);
      platform::ConPrintf(prog().platform, "%02d%s", row, std::string(78, 'a' + row % 26).c_str());
    }
    // The list window and a cursor away from its home position: the box has to leave both as they
    // are here. ConWhereX and ConWhereY count from the window's corner.
    platform::ConWindow(prog().platform, 1, 18, 80, 23);
    platform::ConGotoXY(prog().platform, 7, 3);
  }

  // Columns and rows count from 1, with 80 words of two bytes to a row: column 67 of row 19 is at
  // offset (18 * 80 + 66) * 2 = 3012.
  uint16_t Word(int column, int row) {
    return env.machine().memory().Read16(
        machine::FarPtr{machine::kTextCodeSeg, uint16_t(((row - 1) * 80 + column - 1) * 2)});
  }
  int Drive() { return platform::DosGetDrive(prog().platform); }
  // The box is up and waits on the letter shown.
  std::function<bool()> Showing(char letter) {
    // The frame piece at column 67 of row 19 is asked for too, so the letter alone does not pass
    // for an open box.
    return [this, letter] {
      return Word(67, 19) == SjisCell(0x86, 0xBD) && env.TextAt(44, 12, 1)[0] == letter;
    };
  }
  std::string SavedText(int row) { return env.TextAt(1, row, 80); }

  std::unique_ptr<ScriptedUser> user;
  std::vector<std::string> before;
  // Call this after the last write to the screen and before SelectDrive. Only the text is kept,
  // not the attributes.
  void KeepScreen() {
    before.clear();
    for (int row = 1; row <= 25; ++row) before.push_back(env.TextAt(1, row, 80));
  }
  // Needs KeepScreen first, since before has its 25 rows only then.
  void ExpectScreenRestored() {
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(env.TextAt(1, row, 80), before[row - 1]) << row;
  }
};

TEST_F(DriveBoxTest, BoxShowsFramesLettersAndEntryDriveInWhite) {
  std::vector<uint16_t> upper, middle, letters;
  uint8_t attrLetter = 0, attrFrame = 0;
  user->Then(Showing('A'), [&] {
    for (int col = 28; col <= 51; ++col) upper.push_back(Word(col, 11));
    for (int col = 28; col <= 51; ++col) middle.push_back(Word(col, 12));
    attrLetter = env.AttrAt(44, 12);
    attrFrame = env.AttrAt(13, 15);
    for (int col = 13; col <= 68; ++col) letters.push_back(Word(col, 17));
    user->Press("ESC");
  });
  SelectDrive(prog());

  // If the step never ran, the vectors are empty and the indexing below would run past their ends.
  ASSERT_EQ(upper.size(), 24u);
  EXPECT_EQ(upper[0], SjisCell(0x86, 0xB1));
  // A double-width character fills two cells; the right one repeats the code with 80h added.
  EXPECT_EQ(upper[1], SjisCell(0x86, 0xB1) | 0x80);
  // The 24 columns hold twelve double-width pieces: a corner, ten horizontal lines and a corner.
  // Step 2 looks at the left halves only.
  for (int i = 2; i < 22; i += 2) EXPECT_EQ(upper[i], SjisCell(0x86, 0xA7)) << i;
  EXPECT_EQ(upper[22], SjisCell(0x86, 0xB5));
  EXPECT_EQ(middle[0], SjisCell(0x86, 0xA9));
  std::string inside;
  // The cast keeps the low byte, which holds the character of a single-width cell.
  for (int i = 2; i < 22; ++i) inside += char(middle[i]);
  EXPECT_EQ(inside, "      Drive?  A:    ");
  EXPECT_EQ(middle[22], SjisCell(0x86, 0xA9));
  std::string row17;
  // 26 letters of two columns each start at column 15, so letter n begins at dot 112 + 16 * n. The
  // mouse tests below count on this.
  for (int i = 2; i < 54; ++i) row17 += char(letters[i]);
  EXPECT_EQ(row17, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z ");
  EXPECT_EQ(attrLetter, kWhite);
  EXPECT_EQ(attrFrame, kWhite);
}

// F comes after the last drive, E. The box has to show it, stay open and leave the drive alone
// until D is pressed.
TEST_F(DriveBoxTest, LetterBeyondTheLastDriveIsRefusedAndShownThenAnExistingOneChosen) {
  KeepScreen();
  bool boxStillOpen = false;
  user->Then(Showing('A'), [&] { user->Press("F"); });
  user->Then(Showing('F'), [&] {
    boxStillOpen = Word(28, 11) == SjisCell(0x86, 0xB1);
    user->Press("D");
  });
  SelectDrive(prog());
  // A step left over would mean that the box closed before D was pressed.
  EXPECT_TRUE(user->Done());
  EXPECT_TRUE(boxStillOpen);
  // DOS numbers the drives from 0 for A, so D is 3.
  EXPECT_EQ(Drive(), 3);
  ExpectScreenRestored();
  // Back in the list window with the cursor where it was.
  EXPECT_EQ(platform::ConWhereX(prog().platform), 7);
  EXPECT_EQ(platform::ConWhereY(prog().platform), 3);
}

TEST_F(DriveBoxTest, LowerCaseLetterChoosesToo) {
  user->Then(Showing('A'), [&] { env.machine().keyboard().PressKey(0x12, 'e'); });
  SelectDrive(prog());
  EXPECT_EQ(Drive(), 4);
}

TEST_F(DriveBoxTest, EscapeClosesOnTheEntryDriveAndGivesTheMouseBack) {
  prog().runFlags |= program::RF_MOUSE;
  // Start from B, so that the entry drive differs from A, the drive the other tests start on.
  platform::DosSetDrive(prog().platform, 1);
  platform::MouseSetRange(prog().platform, 8, 631, 48, 399);
  platform::MouseSetPos(prog().platform, 500, 350);
  KeepScreen();
  int boxRangeMin = 0, boxRangeMax = 0;
  user->Then(Showing('B'), [&] {
    boxRangeMin = env.machine().mouse().minX();
    boxRangeMax = env.machine().mouse().maxY();
    user->Press("ESC");
  });
  SelectDrive(prog());
  EXPECT_EQ(Drive(), 1);
  // 112 is the first dot of column 15, where the letter A stands: 14 * 8.
  EXPECT_EQ(boxRangeMin, 112);
  EXPECT_EQ(boxRangeMax, 272);
  EXPECT_EQ(env.machine().mouse().minX(), 8);
  EXPECT_EQ(env.machine().mouse().maxX(), 631);
  EXPECT_EQ(env.machine().mouse().minY(), 48);
  EXPECT_EQ(env.machine().mouse().maxY(), 399);
  EXPECT_EQ(env.machine().mouse().X(), 500);
  EXPECT_EQ(env.machine().mouse().Y(), 350);
  ExpectScreenRestored();
}

// One click on the row of letters: x is in dots, left is false for the right button, and drive is
// the number expected afterwards, with 0 for A.
struct ClickCase {
  const char* name;
  int x;
  bool left;
  int drive;
};

class DriveBoxClickTest : public DriveBoxTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DriveBoxClickTest, ClickChoosesTheLetterUnderThePointer) {
  const ClickCase c = GetParam();
  prog().runFlags |= program::RF_MOUSE;
  machine::Mouse& mouse = env.machine().mouse();
  user->Then(Showing('A'), [] {});
  user->Then(ScriptedUser::Passes(5), [&] {
    mouse.SetPosition(c.x, 264);
    mouse.SetButtons(c.left, !c.left);
  });
  // The release is needed for the right button, which closes the box only once it is up.
  user->Then(ScriptedUser::Passes(20), [&] { mouse.SetButtons(false, false); });
  SelectDrive(prog());
  EXPECT_EQ(Drive(), c.drive);
}

// The letter is (x - 112) / 16, rounded down: 160 gives 3 for D, 143 gives 1 for B, 181 gives 4
// for E and 520 gives 25 for Z. The right button ignores x, so it stays on A although it points at
// D.
INSTANTIATE_TEST_SUITE_P(
    Clicks, DriveBoxClickTest,
    ::testing::Values(ClickCase{"LeftOnFirstDotOfD", 112 + 3 * 16, true, 3},
                      ClickCase{"LeftOnLastDotOfB", 112 + 2 * 16 - 1, true, 1},
                      ClickCase{"LeftOnE", 112 + 4 * 16 + 5, true, 4},
                      // A click is not checked against the drives: Z leaves A current.
                      ClickCase{"LeftOnMissingZ", 520, true, 0},
                      ClickCase{"RightKeepsTheLetterShown", 112 + 3 * 16, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After the refusal the box shows Z while A is still current. Closing with the right button must
// not try to change to the letter shown.
TEST_F(DriveBoxTest, RightClickAfterRefusedLetterLeavesTheDriveUnchanged) {
  prog().runFlags |= program::RF_MOUSE;
  machine::Mouse& mouse = env.machine().mouse();
  user->Then(Showing('A'), [&] { user->Press("Z"); });
  user->Then(Showing('Z'), [] {});
  user->Then(ScriptedUser::Passes(5), [&] { mouse.SetButtons(false, true); });
  user->Then(ScriptedUser::Passes(20), [&] { mouse.SetButtons(false, false); });
  SelectDrive(prog());
  EXPECT_EQ(Drive(), 0);
}

// The right button closes the box once it is up again: a press still down when the box is
// gone would be taken by the main loop as "the folder above".
TEST_F(DriveBoxTest, RightButtonClosesTheBoxOnceItIsUp) {
  prog().runFlags |= program::RF_MOUSE;
  machine::Mouse& mouse = env.machine().mouse();
  bool closedWhileDown = false;
  // Made once outside the condition, so that its count goes on from one check to the next. It
  // bounds the wait: a box that rightly stays open would otherwise keep the button down for good.
  auto held = ScriptedUser::Passes(200);
  user->Then(Showing('A'), [&] { mouse.SetButtons(false, true); });
  user->Then([&] { return !Showing('A')() || held(); },
             [&] {
               // Read before the release, because the release itself closes the box.
               closedWhileDown = !Showing('A')();
               mouse.SetButtons(false, false);
             });
  SelectDrive(prog());
  EXPECT_TRUE(user->Done());
  EXPECT_FALSE(closedWhileDown) << "the box closed with the button still down";
  EXPECT_EQ(Drive(), 0);
}

// A user's click lasts longer than the program needs to close the box and redraw.
TEST_F(DriveBoxTest, ARightClickThatClosesTheBoxLeavesTheFolderAsItIs) {
  env.MakeDir("SUB");
  program::Program& p = prog();
  p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
  p.runFlags |= program::RF_DRIVER_FOUND | program::RF_MOUSE | program::RF_SONG_ENDED;
  playback::RefreshDevices(p);
  // Start below the root, so that a step to the folder above would show in the path.
  ChDir("\\SUB");
  ScanDirectory(p);
  machine::Mouse& mouse = env.machine().mouse();
  user->Press("HOME");
  user->Then(Showing('A'), [&] { mouse.SetButtons(false, true); });
  // Held far longer than in the other tests, to outlast the closing of the box.
  user->Then(ScriptedUser::Passes(100000), [&] { mouse.SetButtons(false, false); });
  app::MainLoopState loop;
  // The box opens inside one of these passes; the passes after it would act on a button still
  // reported as down.
  for (int pass = 0; pass < 4; ++pass) app::MainLoopPass(p, loop);
  EXPECT_TRUE(user->Done());
  char path[64] = {};
  platform::DosGetCurDir(p.platform, 0, path);
  EXPECT_STREQ(path, "SUB");
}

TEST_F(DriveBoxTest, UnreadableDriveIsReportedAndRefused) {
  std::string message;
  bool openAgain = false;
  user->Then(Showing('A'), [&] { user->Press("C"); });
  user->Then([&] { return env.TextAt(24, 14, 6) == "Error:"; },
             [&] { message = env.TextAt(24, 14, 33); });
  // Unlike a letter past the last drive, an unreadable one does not stay on show: the box goes
  // back to A, and RETURN then takes A.
  user->Then(Showing('A'), [&] {
    openAgain = Word(13, 15) == SjisCell(0x86, 0xB1);
    user->Press("RETURN");
  });
  SelectDrive(prog());
  EXPECT_EQ(message, "Error: drive not ready on drive C");
  EXPECT_TRUE(openAgain);
  EXPECT_EQ(Drive(), 0);
  EXPECT_EQ(prog().critErrorSeen, 0);
}

// Graphics inside the boxes: blanked while open in the blue, red and green planes; put back
// afterwards only when the graphics screen is the user's (option -g).
class DriveBoxGraphicsTest : public DriveBoxTest, public ::testing::WithParamInterface<bool> {
 protected:
  uint8_t Plane(uint16_t seg, int line, int byte) {
    return env.machine().memory().Read8(machine::FarPtr{seg, uint16_t(line * 80 + byte)});
  }
  void FillPlanes() {
    for (uint16_t seg : {0xA800, 0xB000, 0xB800, 0xE000}) {
      for (uint16_t off = 0; off < 32000; ++off) {
        env.machine().memory().Write8(machine::FarPtr{seg, off}, uint8_t(off * 7 + seg));
      }
    }
  }
  // Has to stay the same formula as in FillPlanes.
  uint8_t Pattern(uint16_t seg, int line, int byte) {
    return uint8_t((line * 80 + byte) * 7 + seg);
  }
};

TEST_P(DriveBoxGraphicsTest, RectanglesAreBlankedAndRestoredOnlyWhenKept) {
  const bool kept = GetParam();
  if (kept) prog().runFlags |= program::RF_NO_GRAPHICS;
  FillPlanes();
  struct Probe {
    int line, byte;
    bool inside;
  };
  const Probe probes[] = {{168, 28, true},  {199, 49, true},  {232, 13, true},  {295, 66, true},
                          {167, 28, false}, {168, 50, false}, {231, 13, false}, {296, 66, false},
                          {232, 12, false}, {200, 30, false}};
  std::vector<uint8_t> whileOpen;
  user->Then(Showing('A'), [&] {
    for (uint16_t seg : {0xA800, 0xB000, 0xB800, 0xE000}) {
      for (const Probe& pr : probes) whileOpen.push_back(Plane(seg, pr.line, pr.byte));
    }
    user->Press("ESC");
  });
  SelectDrive(prog());

  // k only counts up, so these loops must visit planes and probes in the order in which whileOpen
  // was filled.
  size_t k = 0;
  for (uint16_t seg : {0xA800, 0xB000, 0xB800, 0xE000}) {
    for (const Probe& pr : probes) {
      // The plane at E000h keeps its pattern all the time, even inside the boxes.
      const bool blanked = pr.inside && seg != 0xE000;
      const uint8_t pattern = Pattern(seg, pr.line, pr.byte);
      EXPECT_EQ(whileOpen[k++], blanked ? 0 : pattern) << seg << " " << pr.line << " " << pr.byte;
      const uint8_t after = Plane(seg, pr.line, pr.byte);
      EXPECT_EQ(after, blanked && !kept ? 0 : pattern) << seg << " " << pr.line << " " << pr.byte;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KeptOrNot, DriveBoxGraphicsTest, ::testing::Bool());

TEST_F(DriveBoxTest, NoMemoryForTheBufferEndsTheProgramWithStatusFive) {
  platform::Platform& p = prog().platform;
  // Take every paragraph there is.
  uint16_t seg = 0;
  // Blocks of one paragraph use up even the smallest gaps, so the box finds no room for its
  // buffer.
  while (platform::DosAllocMem(p, 1, seg) == 0) {
  }
  // Closes the box should it open after all; the test then fails on the status instead of waiting
  // for ever.
  user->Then(Showing('A'), [&] { user->Press("ESC"); });
  EXPECT_EQ(env.ExitStatusOf([&] { SelectDrive(prog()); }), 5);
}

}  // namespace
}  // namespace zovi::browser
