/*
 * Puts keys into the keyboard of a ready program, has KeyDispatch take them one per call, and
 * looks for the effect in the program's state, the playback control block, the driver or the MXR
 * calls. Keys with one plain effect are rows of a table, each run on its own fixture. Separate
 * tests take what a row cannot express: keys that end the program, RETURN with SHIFT or CTRL, a
 * song that has ended, and a resident that may be absent. KeyDispatch returns 0 for a handled key
 * or an empty keyboard and -1 for ESC.
 */
#include "input/key_dispatch.h"

#include <gtest/gtest.h>

#include <functional>

#include "browser/list_view.h"
#include "browser/navigation.h"
#include "input_fixture.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxr/mxr.h"
#include "playback/control_block.h"
#include "playback/play_selected.h"
#include "program/run_flags.h"

namespace zovi::input {
namespace {

using testing::InputFixture;

// One row of the table: `before` prepares the state, `scan` is the raw scan code pressed, `acted`
// tells whether the effect is there, and `what` names the row in a failure.
struct KeyCase {
  const char* what;
  uint8_t scan;
  std::function<void(InputFixture&)> before;
  std::function<bool(InputFixture&)> acted;
};

void Nothing(InputFixture&) {}

// The two part masks run opposite ways. A set bit in partMask mutes, so key 8 gives 0x80; a
// cleared bit in the PCM mask switches off, so K leaves 0x7F of 0xFF. Rows without a setup count
// from zero, as with a base speed of 1 or -1 after one step.
std::vector<KeyCase> Cases() {
  using F = InputFixture;
  // The rows that use this capture it by copy, since they are called after this function has
  // returned.
  auto cursor = [](F& f) { return f.program().fileList.cursor; };
  return {
      {"1 mutes part A", 0x01, Nothing, [](F& f) { return f.program().partMask == 0x01; }},
      {"8 mutes part H", 0x08, Nothing, [](F& f) { return f.program().partMask == 0x80; }},
      {"A toggles PCM part P", 0x1D, Nothing,
       [](F& f) { return f.Cb(playback::kCbPcmPartMask) == 0xFE; }},
      {"K toggles PCM part W", 0x24, Nothing,
       [](F& f) { return f.Cb(playback::kCbPcmPartMask) == 0x7F; }},
      {"pad * turns all PCM parts on", 0x45,
       [](F& f) { playback::SetCbByte(f.program(), playback::kCbPcmPartMask, 0); },
       [](F& f) { return f.Cb(playback::kCbPcmPartMask) == 0xFF; }},
      {"INS lowers the base speed", 0x38, Nothing,
       [](F& f) { return f.CbWord(playback::kCbBaseSpeed) == -1; }},
      {"DEL raises the base speed", 0x39, Nothing,
       [](F& f) { return f.CbWord(playback::kCbBaseSpeed) == 1; }},
      {"f4 lowers the base speed", 0x65, Nothing,
       [](F& f) { return f.CbWord(playback::kCbBaseSpeed) == -1; }},
      {"f5 raises the base speed", 0x66, Nothing,
       [](F& f) { return f.CbWord(playback::kCbBaseSpeed) == 1; }},
      {"f1 is louder", 0x62,
       [](F& f) { playback::SetCbByte(f.program(), playback::kCbAttenuation, 10); },
       [](F& f) { return f.Cb(playback::kCbAttenuation) == 9; }},
      {"f2 is quieter", 0x63, Nothing, [](F& f) { return f.Cb(playback::kCbAttenuation) == 1; }},
      {"pad 1 raises the detune", 0x4A, Nothing,
       [](F& f) { return f.CbWord(playback::kCbMasterDetune) == 1; }},
      {"pad 2 lowers the detune", 0x4B, Nothing,
       [](F& f) { return f.CbWord(playback::kCbMasterDetune) == -1; }},
      {"f14 raises the detune", 0x85, Nothing,
       [](F& f) { return f.CbWord(playback::kCbMasterDetune) == 1; }},
      {"f15 lowers the detune", 0x86, Nothing,
       [](F& f) { return f.CbWord(playback::kCbMasterDetune) == -1; }},
      {"f16 sets fade-end", 0x87, Nothing,
       [](F& f) { return f.program().runFlags & program::RF_FADE_END; }},
      {"f17 clears fade-end", 0x88, [](F& f) { f.program().runFlags |= program::RF_FADE_END; },
       [](F& f) { return !(f.program().runFlags & program::RF_FADE_END); }},
      {"cursor right", 0x3C, Nothing, [=](F& f) { return cursor(f) == 1; }},
      {"cursor down", 0x3D, Nothing, [=](F& f) { return cursor(f) == 0; }},
      {"cursor left", 0x3B, [](F& f) { browser::CursorRight(f.program()); },
       [=](F& f) { return cursor(f) == 0; }},
      {"ROLL UP moves down a row", 0x36, Nothing, [=](F& f) { return cursor(f) == 0; }},
      {"f6 stops the song", 0x67,
       [](F& f) {
         // Entry 0 is the folder SUB, so 1 is the first song. One has to be running for the stop
         // to show as a change from 0 to 0x4000.
         f.program().fileList.cursor = 1;
         playback::PlaySelected(f.program());
       },
       [](F& f) { return platform::DriverGetStatus(f.program().platform) == 0x4000; }},
      {"f7 pauses", 0x68,
       [](F& f) {
         // The pause needs a running song: f7 does nothing once a song has ended.
         f.program().fileList.cursor = 1;
         playback::PlaySelected(f.program());
       },
       [](F& f) { return platform::DriverGetStatus(f.program().platform) == 0x6000; }},
      {"f3 fades out", 0x64,
       [](F& f) {
         f.program().fileList.cursor = 1;
         playback::PlaySelected(f.program());
       },
       [](F& f) {
         // The fade works in machine time, so the clock is moved on by 400 ms before the
         // attenuation, 0 at the start, is read.
         for (int i = 0; i < 400; ++i) {
           f.machine().clock().AdvanceMs(1);
           f.machine().Service();
         }
         return f.Cb(playback::kCbAttenuation) > 0;
       }},
      {"RETURN on a song plays it", 0x1C, [](F& f) { f.program().fileList.cursor = 2; },
       [](F& f) { return platform::DriverGetStatus(f.program().platform) == 0x0000; }},
      {"f12 plays the next song", 0x83, [](F& f) { f.program().fileList.cursor = 1; },
       [](F& f) { return f.program().fileList.cursor == 2; }},
      {"f11 plays the previous song", 0x82, [](F& f) { f.program().fileList.cursor = 3; },
       [](F& f) { return f.program().fileList.cursor == 2; }},
      {"BS goes to the parent", 0x0E,
       [](F& f) {
         f.program().fileList.cursor = 0;  // SUB
         // Goes into SUB first, so that there is a parent to return to.
         browser::EnterSelected(f.program());
       },
       [](F& f) {
         return f.program().fileList.entries[f.program().fileList.cursor].flags & program::DE_DIR;
       }},
      {"an unbound key does nothing", 0x30, Nothing,
       [](F& f) { return f.program().partMask == 0 && f.CbWord(playback::kCbBaseSpeed) == 0; }},
  };
}

TEST(KeyDispatchTest, EveryBoundKeyReachesItsAction) {
  for (const KeyCase& c : Cases()) {
    InputFixture f;
    program::Program& p = f.Ready();
    // Must stand between Ready and the press: it changes the ready program, and the key acts on
    // what it leaves.
    c.before(f);
    f.Press(c.scan);
    // Also shows that no key of the table is reported as ESC.
    EXPECT_EQ(KeyDispatch(p), 0) << c.what;
    EXPECT_TRUE(c.acted(f)) << c.what;
  }
}

TEST(KeyDispatchTest, EscIsKnownByItsCharacterWhateverTheScanCode) {
  InputFixture f;
  program::Program& p = f.Ready();
  // 0x62 is the scan code of f1, sent here with the character 1Bh, so the two disagree and the
  // result shows which of them decides.
  f.Press(0x62, 0x1B);
  EXPECT_EQ(KeyDispatch(p), -1);
  EXPECT_EQ(f.Cb(playback::kCbAttenuation), 0);  // f1's action did not run
  EXPECT_EQ(KeyDispatch(p), 0);                  // no key waiting
}

TEST(KeyDispatchTest, QuitKeysEndWithTheirExitCodes) {
  for (auto [scan, code] : {std::pair<uint8_t, int>{0x10, 255}, {0x8B, 0}}) {
    InputFixture f;
    program::Program& p = f.Ready();
    f.Press(scan);
    // These keys leave the program from inside KeyDispatch, so the status is caught around the
    // call and there is no return value to test.
    EXPECT_EQ(f.ExitStatusOf([&] { KeyDispatch(p); }), code);
  }
}

TEST(KeyDispatchTest, ReturnSetsTheLoadModeFromShiftAndCtrl) {
  struct Case {
    bool shift, ctrl;
    // CTRL alone gives 1, SHIFT alone 2. With both down SHIFT wins: the result is 2, not 3.
    uint16_t mode;
  } cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 2}};
  for (const Case& c : cases) {
    InputFixture f;
    program::Program& p = f.Ready();
    // Has to be a song, because RETURN on a folder leaves the load mode alone.
    p.fileList.cursor = 1;
    auto& kb = f.machine().keyboard();
    // The modifiers go down before RETURN and stay down, since their state is read when the key is
    // handled.
    if (c.shift) kb.KeyDown(machine::kKeyShift);
    if (c.ctrl) kb.KeyDown(machine::kKeyCtrl);
    f.Press(0x1C);
    KeyDispatch(p);
    EXPECT_EQ(p.pdxLoadMode, c.mode) << c.shift << c.ctrl;
  }
}

TEST(KeyDispatchTest, ReturnOnADirectoryEntersItWhateverTheShiftKeys) {
  InputFixture f;
  program::Program& p = f.Ready();
  p.fileList.cursor = 0;  // SUB
  // Neither the 0 of a plain RETURN nor the 2 of SHIFT, so a mode written by mistake would show.
  p.pdxLoadMode = 1;
  f.machine().keyboard().KeyDown(machine::kKeyShift);
  f.Press(0x1C);
  KeyDispatch(p);
  // The entry leading back up heads the list inside SUB, which proves the folder was entered.
  EXPECT_STREQ(p.fileList.entries[0].name, "UP_DIR<");
  EXPECT_EQ(p.pdxLoadMode, 1);
}

TEST(KeyDispatchTest, F7AfterTheEndDoesNothingAndF8AlwaysResumes) {
  InputFixture f;
  program::Program& p = f.Ready();
  p.fileList.cursor = 1;
  playback::PlaySelected(p);
  // Set by hand while the driver still reports a running song. A pause that got through would
  // therefore show as 0x6000.
  p.runFlags |= program::RF_SONG_ENDED;
  f.Press(0x68);
  KeyDispatch(p);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x0000);
  // Paused through the driver directly, as f7 is blocked by the flag. The flag stays set for f8,
  // which has to resume all the same.
  platform::DriverPause(p.platform);
  f.Press(0x69);
  KeyDispatch(p);
  EXPECT_EQ(platform::DriverGetStatus(p.platform), 0x0000);
}

TEST(KeyDispatchTest, MxrKeysCallMxrOnlyWhileItIsResident) {
  const uint8_t keys[] = {0x40, 0x49, 0x50, 0x4F, 0x41};
  // Matched to `keys` by position: 0x40 calls function 0x00, 0x50 calls 0x06 and 0x41 calls 0x0A.
  const std::vector<uint8_t> functions = {0x00, 0x01, 0x06, 0x07, 0x0A};
  for (bool resident : {true, false}) {
    InputFixture f;
    // Present in both rounds, so only the program's flag differs and a call made without the flag
    // would still be recorded.
    f.config.mxr.present = true;
    program::Program& p = f.Ready();
    if (resident) p.envFlags |= program::EF_MXR_RESIDENT;
    for (uint8_t k : keys) {
      f.Press(k);
      KeyDispatch(p);
    }
    // The whole list is compared, so order and number of calls count as well.
    EXPECT_EQ(f.machine().mxr().calls(), resident ? functions : std::vector<uint8_t>{}) << resident;
  }
}

TEST(KeyDispatchTest, TheViewerKeyLeavesTheTextScreenAsItWas) {
  InputFixture f;
  program::Program& p = f.Ready();
  // Text memory is two planes, characters at A000h and attributes at A200h. Each takes 80 * 25
  // cells of 2 bytes, 4000 in all, and the two are stored one after the other.
  std::vector<uint8_t> before(8000);
  f.machine().memory().ReadBlock(machine::FarPtr{0xA000, 0}, before.data(), 4000);
  f.machine().memory().ReadBlock(machine::FarPtr{0xA200, 0}, before.data() + 4000, 4000);
  f.Press(0x4D);
  KeyDispatch(p);
  std::vector<uint8_t> after(8000);
  f.machine().memory().ReadBlock(machine::FarPtr{0xA000, 0}, after.data(), 4000);
  f.machine().memory().ReadBlock(machine::FarPtr{0xA200, 0}, after.data() + 4000, 4000);
  // Covers both planes, so a changed colour fails just as a changed character does.
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace zovi::input
