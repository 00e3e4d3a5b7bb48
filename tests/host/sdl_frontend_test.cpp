/*
 * Feeds made-up SDL events to a front end opened on an emulated machine and checks what the
 * machine sees of them. A test pushes events into SDL's queue and calls m.Service(), which takes
 * them in; the outcome is read from the keyboard queue, the shift byte, the mouse interrupt or the
 * window. Tests advance m.clock() themselves, so a frame falls due where they want it. The window
 * opens with the first frame, so tests that need one call ShowFirstFrame first.
 */
#include "host/sdl_frontend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "driver_song.h"
#include "host/media_control.h"
#include "host/wheel.h"
#include "machine/bios/keyboard.h"
#include "machine/console/console.h"
#include "machine/console/text_vram.h"
#include "machine/graphics/graphics.h"
#include "machine/machine.h"
#include "machine/memory_map.h"
#include "machine/mouse/mouse.h"
#include "machine/process_exit.h"

namespace zovi::host {
namespace {

using machine::MsToSamples;

// SDL's offscreen video driver: a real window and renderer with no display. The software
// renderer keeps the GL driver libraries (and what they never free) out of the test.
class SdlFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 0, keeps a value already in the environment. All three are set before
    // Open because SDL picks its drivers as it starts video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    std::string error;
    // Twice 640 x 400 dots makes a window of 1280 x 800, the size the mouse and pixel tests count
    // on.
    front = SdlFrontEnd::Open(m, {.scale = 2, .fitDisplay = false}, error);
    ASSERT_TRUE(front) << error;
  }

  // The scan code is filled in and keysym.sym stays zero, so the results depend on the key's
  // position, not on a host layout.
  static void PushKey(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }

  static void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }

  // A button event carries its own position, so a press can move the mouse with no motion event
  // before it.
  static void PushButton(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }

  static void PushWheel(int y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    SDL_PushEvent(&e);
  }

  // Moves the clock to where the first frame is due; until Service has run there, windowId() is 0.
  void ShowFirstFrame() {
    m.clock().Advance(MsToSamples(FramePacer::kFirstFrameMs));
    m.Service();
    ASSERT_NE(front->windowId(), 0u);
  }

  // The tests meet four of its bits: 01h SHIFT, 02h CAPS, 08h GRPH and 10h CTRL.
  uint8_t ShiftByte() { return m.memory().Read8(machine::FarPtr{0, 0x053A}); }
  std::optional<uint16_t> TakeKey() { return m.keyboard().Take(); }

  machine::Machine m;
  // Declared after the machine, so it is destroyed first, while the machine it was opened on still
  // exists.
  std::unique_ptr<SdlFrontEnd> front;
};

TEST_F(SdlFrontEndTest, KeysReachTheKeyboardBiosWithTheirScanCodesAndTheShiftByteLive) {
  PushKey(SDL_SCANCODE_LSHIFT, true);
  m.Service();
  EXPECT_EQ(ShiftByte(), 0x01);  // seen before any key is read
  // The word holds the scan code in its high byte and the character in its low byte: SHIFT+Q is
  // 10h and 'Q' (51h). Keys without a character have 00h there.
  struct Case {
    SDL_Scancode code;
    uint16_t word;
  } shifted[] = {{SDL_SCANCODE_Q, 0x1051},
                 {SDL_SCANCODE_F1, 0x8200},
                 {SDL_SCANCODE_HOME, 0xAE00},
                 {SDL_SCANCODE_BACKSLASH, 0x0D7C}};
  for (const Case& c : shifted) {
    PushKey(c.code, true);
    PushKey(c.code, false);
    m.Service();
    EXPECT_EQ(TakeKey(), c.word) << SDL_GetScancodeName(c.code);
  }
  PushKey(SDL_SCANCODE_LSHIFT, false);
  m.Service();
  EXPECT_EQ(ShiftByte(), 0x00);
  Case plain[] = {{SDL_SCANCODE_ESCAPE, 0x001B}, {SDL_SCANCODE_PAGEDOWN, 0x3600},
                  {SDL_SCANCODE_END, 0x3F00},    {SDL_SCANCODE_KP_1, 0x4A31},
                  {SDL_SCANCODE_F10, 0x6B00},    {SDL_SCANCODE_BACKSLASH, 0x0D5C}};
  for (const Case& c : plain) {
    PushKey(c.code, true);
    m.Service();
    PushKey(c.code, false);
    m.Service();
    EXPECT_EQ(TakeKey(), c.word) << SDL_GetScancodeName(c.code);
  }
  // One word was taken for each key, so an empty queue shows that the releases added none.
  EXPECT_FALSE(m.keyboard().HasWaitingKey());
}

// Turned up (away from the user) the list's cursor goes a row up: ROLL DOWN, as Page Up.
TEST_F(SdlFrontEndTest, TheWheelStrokesARollKeyPerNotch) {
  constexpr uint16_t kRollUp = 0x3600, kRollDown = 0x3700;
  struct Case {
    int y;
    uint32_t direction;
    uint16_t word;
    int strokes;
  } cases[] = {
      {1, SDL_MOUSEWHEEL_NORMAL, kRollDown, 1},
      {-1, SDL_MOUSEWHEEL_NORMAL, kRollUp, 1},
      {3, SDL_MOUSEWHEEL_NORMAL, kRollDown, 3},
      {-2, SDL_MOUSEWHEEL_FLIPPED, kRollDown, 2},  // natural scrolling reports it reversed
      {40, SDL_MOUSEWHEEL_NORMAL, kRollDown, kMaxWheelRows},
      {0, SDL_MOUSEWHEEL_NORMAL, 0, 0},  // a sideways turn
  };
  for (const Case& c : cases) {
    PushWheel(c.y, c.direction);
    m.Service();
    // Takes exactly the expected words, so the check after it catches a stroke too many, as when
    // 40 notches are cut to kMaxWheelRows.
    for (int i = 0; i < c.strokes; ++i) EXPECT_EQ(TakeKey(), c.word) << "y " << c.y;
    EXPECT_FALSE(m.keyboard().HasWaitingKey()) << "y " << c.y;
    EXPECT_EQ(ShiftByte(), 0x00);
  }
}

// The media keys do what the media player interface does (media_control_test.cpp); without
// a media control they do nothing, and are never PC-98 keys.
TEST_F(SdlFrontEndTest, MediaKeysAreTheKeysOfThePlayersActions) {
  const struct {
    SDL_Scancode code;
    uint16_t word;
  } cases[] = {{SDL_SCANCODE_AUDIOPLAY, 0x1C0D},
               {SDL_SCANCODE_AUDIOSTOP, 0x6700},
               {SDL_SCANCODE_AUDIONEXT, 0x8300},
               {SDL_SCANCODE_AUDIOPREV, 0x8200}};
  for (const auto& c : cases) {
    PushKey(c.code, true);
    PushKey(c.code, false);
    m.Service();
    EXPECT_FALSE(m.keyboard().HasWaitingKey()) << SDL_GetScancodeName(c.code);
  }
  MediaControl media(m);
  front->SetMediaControl(&media);
  for (const auto& c : cases) {
    PushKey(c.code, true);
    PushKey(c.code, false);
    m.Service();
    EXPECT_EQ(TakeKey(), c.word) << SDL_GetScancodeName(c.code);
    m.Service();
  }
  // The control is a local and dies before the fixture's front end, so the pointer is taken back
  // first.
  front->SetMediaControl(nullptr);
}

// GRPH and CTRL follow the key while it is down; CAPS flips on a press and keeps its state after
// the release, so a second press clears it.
TEST_F(SdlFrontEndTest, ModifiersAndLocksSetTheShiftByteAsHeldOrToggled) {
  PushKey(SDL_SCANCODE_LALT, true);
  PushKey(SDL_SCANCODE_RCTRL, true);
  m.Service();
  EXPECT_EQ(ShiftByte(), 0x18);  // GRPH, CTRL
  // The repeat must queue no word: the next one taken has to be CTRL+Z, whose 1Ah is 'Z' (5Ah)
  // without its upper three bits.
  PushKey(SDL_SCANCODE_LALT, true, /*repeat=*/true);
  PushKey(SDL_SCANCODE_Z, true);
  m.Service();
  EXPECT_EQ(TakeKey(), 0x291A);  // CTRL+Z wins over GRPH
  PushKey(SDL_SCANCODE_LALT, false);
  PushKey(SDL_SCANCODE_RCTRL, false);
  PushKey(SDL_SCANCODE_CAPSLOCK, true);
  PushKey(SDL_SCANCODE_CAPSLOCK, false);
  m.Service();
  EXPECT_EQ(ShiftByte(), 0x02);  // CAPS locked by one press
  PushKey(SDL_SCANCODE_A, true);
  m.Service();
  EXPECT_EQ(TakeKey(), 0x1D41);
  PushKey(SDL_SCANCODE_CAPSLOCK, true);
  m.Service();
  EXPECT_EQ(ShiftByte(), 0x00);
}

TEST_F(SdlFrontEndTest, LosingTheFocusReleasesHeldKeys) {
  ShowFirstFrame();
  PushKey(SDL_SCANCODE_LSHIFT, true);
  PushKey(SDL_SCANCODE_LALT, true);
  m.Service();
  // SHIFT 01h plus GRPH 08h. No key-up is pushed after this, so the window event alone has to
  // clear both.
  ASSERT_EQ(ShiftByte(), 0x09);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = front->windowId();
  SDL_PushEvent(&e);
  m.Service();
  EXPECT_EQ(ShiftByte(), 0x00);
}

TEST_F(SdlFrontEndTest, MouseMotionAtScaleTwoReachesTheMouseModelInDots) {
  ShowFirstFrame();
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(front->windowId()), &w, &h);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 800);
  PushMotion(641, 401);
  m.Service();
  EXPECT_EQ(m.mouse().X(), 320);
  EXPECT_EQ(m.mouse().Y(), 200);
  // The window's last pixel is the last dot: 1279 / 2 gives 639 and 799 / 2 gives 399. The
  // position comes from the press itself.
  PushButton(SDL_BUTTON_RIGHT, true, 1279, 799);
  m.Service();
  machine::Regs r;
  // Function 3 returns the buttons in BX, bit 0 left and bit 1 right, and the position in CX and
  // DX. AX is loaded again before the next call.
  r.ax = 3;
  m.Interrupt(0x33, r);
  EXPECT_EQ(r.bx, 2);  // right button
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 399);
  PushButton(SDL_BUTTON_RIGHT, false, 0, 0);
  m.Service();
  r.ax = 3;
  m.Interrupt(0x33, r);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 0);
}

// A tap: the button goes down and up between two reads of the program.
TEST_F(SdlFrontEndTest, AClickInsideOnePollIsReadAsAPressThenARelease) {
  ShowFirstFrame();
  PushButton(SDL_BUTTON_LEFT, true, 100, 100);
  PushButton(SDL_BUTTON_LEFT, false, 100, 100);
  // Both events are already queued, but the release has to wait for the next Service, or a polling
  // program would miss the click.
  m.Service();
  machine::Regs r;
  r.ax = 3;
  m.Interrupt(0x33, r);
  EXPECT_EQ(r.bx, 1);
  m.Service();
  r.ax = 3;
  m.Interrupt(0x33, r);
  EXPECT_EQ(r.bx, 0);
}

TEST_F(SdlFrontEndTest, TheWindowOpensWithTheFirstFrameAndFramesFollowAtSixtyAsecond) {
  m.Service();
  EXPECT_EQ(front->windowId(), 0u);  // a run that ends at once shows no window
  ShowFirstFrame();
  EXPECT_EQ(front->framesShown(), 1);
  m.Service();
  EXPECT_EQ(front->framesShown(), 1);
  // A second without Service misses about sixty frames. The loop's first pass shows one frame for
  // them all and the other 59 passes one each: with the first frame, 1 + 60 = 61.
  m.clock().Advance(MsToSamples(1000));
  machine::console::TextVram vram(m.memory());
  for (int i = 0; i < 60; ++i) {
    vram.Put(0, 0, uint16_t('A' + i % 2), 0xE1);  // a picture that changes every frame
    m.Service();
    // The division rounds down, so the extra sample carries the clock past a full sixtieth.
    m.clock().Advance(machine::kSampleRate / 60 + 1);
  }
  EXPECT_EQ(front->framesShown(), 61);  // one late frame shown, the missed ones skipped
}

TEST_F(SdlFrontEndTest, AFrameIsPresentedOnlyWhenThePictureChanged) {
  m.console().Write("\x1b[>5h");  // no blinking cursor
  ShowFirstFrame();
  // Each step makes a frame due, so a count that stands still means the frame was held back, not
  // that none was due.
  auto frames = [this](int n) {
    for (int i = 0; i < n; ++i) {
      m.clock().Advance(machine::kSampleRate / 60 + 1);
      m.Service();
    }
  };
  frames(5);  // the window's own first events may want it drawn again
  int shown = front->framesShown();
  frames(30);
  EXPECT_EQ(front->framesShown(), shown);
  machine::console::TextVram(m.memory()).Put(5, 5, 'Z', 0xE1);
  frames(1);
  EXPECT_EQ(front->framesShown(), shown + 1);
}

// The offscreen driver's renderer is SDL's software one: the picture goes straight into the
// window's pixels, scaled by the window's factor.
TEST_F(SdlFrontEndTest, ASoftwareRendererIsGivenUpForTheWindowsPixels) {
  m.console().Write("\x1b[>5h");  // no text cursor over the dots
  m.graphics().SetShown(true);    // dots 0-7 of lines 0 and 1 in colour 7
  for (int plane = 0; plane < 3; ++plane)
    for (uint16_t line = 0; line < 2; ++line)
      m.memory().Write8(machine::FarPtr{machine::kPlaneSeg[plane], uint16_t(line * 80)}, 0xFF);
  uint32_t colour = m.graphics().PaletteRgb(7);
  ShowFirstFrame();
  m.clock().Advance(machine::kSampleRate / 60 + 1);
  m.Service();
  ASSERT_TRUE(front->drawsToSurface());
  SDL_Surface* s = SDL_GetWindowSurface(SDL_GetWindowFromID(front->windowId()));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->w, 1280);
  // Takes four bytes a pixel and masks off the top one to leave plain RGB. Rows are stepped by
  // pitch, which may exceed the width in bytes.
  auto pixel = [s](int x, int y) {
    return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4) &
           0xFFFFFF;
  };
  EXPECT_EQ(pixel(0, 0), colour);
  EXPECT_EQ(pixel(15, 3), colour);  // 8 x 2 dots are 16 x 4 pixels
  EXPECT_NE(pixel(16, 0), colour);
  EXPECT_NE(pixel(0, 4), colour);
}

TEST_F(SdlFrontEndTest, TheTitleIsZoviWhileNothingPlays) {
  ShowFirstFrame();
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(front->windowId())), "zovi");
}

TEST_F(SdlFrontEndTest, TheTitleNamesTheSongPlayingWithoutItsEscapes) {
  ShowFirstFrame();
  // The colour escapes must vanish and the tab must become a space in the window's title.
  ASSERT_TRUE(testing::PlayInDriver(m, "\x1B[32mGreen\x1B[m\ttitle"));
  m.clock().Advance(MsToSamples(100));
  m.Service();
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(front->windowId())),
               "zovi - Green title 0:00 / 0:14");
}

TEST_F(SdlFrontEndTest, FullScreenAndBackRestoresTheWindowsSizeAndThePicturesPlace) {
  ShowFirstFrame();
  SDL_Window* w = SDL_GetWindowFromID(front->windowId());
  // The first F11 goes to full screen and the second comes back, with a Service between them so
  // that both take effect.
  PushKey(SDL_SCANCODE_F11, true);
  PushKey(SDL_SCANCODE_F11, false);
  m.Service();
  PushKey(SDL_SCANCODE_F11, true);
  PushKey(SDL_SCANCODE_F11, false);
  m.Service();
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 800);
  PushMotion(641, 401);  // the picture's centre is the window's again
  m.Service();
  EXPECT_EQ(m.mouse().X(), 320);
  EXPECT_EQ(m.mouse().Y(), 200);
}

TEST_F(SdlFrontEndTest, ClosingTheWindowEndsTheRunWithStatusZero) {
  ShowFirstFrame();
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // The close comes out of Service as a thrown ProcessExit, so reaching the line after the call is
  // the failure.
  try {
    m.Service();
    FAIL() << "no exit";
  } catch (const machine::ProcessExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

}  // namespace
}  // namespace zovi::host
