/*
 * Covers the two steps from a host key to the emulated keyboard. Pc98KeyFor is a plain lookup from
 * SDL scan code to PC-98 key code, tested against a table and swept over the whole scan code
 * range. KeyTracker adds state on top: it remembers what is held and decides which presses,
 * repeats and releases become events. Its tests feed host keys in order and compare the full list
 * of events its callback collected.
 */
#include "host/key_map.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/key_tracker.h"

namespace zovi::host {
namespace {

TEST(KeyMapTest, HostKeysMapToThePc98KeysByPosition) {
  struct Case {
    SDL_Scancode code;
    // An int, so that -1 cannot be mistaken for a key code, which is a uint8_t in the lookup's
    // result.
    int key;  // -1: no PC-98 key
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x00},
      {SDL_SCANCODE_0, 0x0A},
      {SDL_SCANCODE_EQUALS, 0x0C},
      {SDL_SCANCODE_BACKSLASH, 0x0D},
      {SDL_SCANCODE_INTERNATIONAL3, 0x0D},
      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_KP_ENTER, 0x1C},
      {SDL_SCANCODE_A, 0x1D},
      {SDL_SCANCODE_APOSTROPHE, 0x27},
      {SDL_SCANCODE_Z, 0x29},
      {SDL_SCANCODE_SLASH, 0x32},
      {SDL_SCANCODE_SPACE, 0x34},
      {SDL_SCANCODE_PAGEDOWN, 0x36},
      {SDL_SCANCODE_PAGEUP, 0x37},
      {SDL_SCANCODE_INSERT, 0x38},
      {SDL_SCANCODE_DELETE, 0x39},
      {SDL_SCANCODE_UP, 0x3A},
      {SDL_SCANCODE_DOWN, 0x3D},
      {SDL_SCANCODE_HOME, 0x3E},
      {SDL_SCANCODE_END, 0x3F},
      {SDL_SCANCODE_F12, 0x3F},
      {SDL_SCANCODE_KP_MINUS, 0x40},
      {SDL_SCANCODE_KP_7, 0x42},
      {SDL_SCANCODE_KP_PLUS, 0x49},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x4D},
      {SDL_SCANCODE_KP_0, 0x4E},
      {SDL_SCANCODE_KP_PERIOD, 0x50},
      {SDL_SCANCODE_F1, 0x62},
      {SDL_SCANCODE_F10, 0x6B},
      {SDL_SCANCODE_RSHIFT, 0x70},
      {SDL_SCANCODE_CAPSLOCK, 0x71},
      {SDL_SCANCODE_SCROLLLOCK, 0x72},
      {SDL_SCANCODE_LALT, 0x73},
      {SDL_SCANCODE_RCTRL, 0x74},
      {SDL_SCANCODE_F11, -1},
      {SDL_SCANCODE_GRAVE, -1},
      {SDL_SCANCODE_LGUI, -1},
  };
  for (const Case& c : cases) {
    std::optional<uint8_t> key = Pc98KeyFor(c.code);
    // Names the host key in a failure, as the checks below show only numbers.
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    if (c.key < 0) {
      EXPECT_FALSE(key);
    } else {
      // Stops the test before an empty optional would be dereferenced.
      ASSERT_TRUE(key);
      EXPECT_EQ(*key, c.key);
    }
  }
  // One past the last scan code, so the lookup has to check its range and report no key.
  EXPECT_FALSE(Pc98KeyFor(SDL_Scancode(SDL_NUM_SCANCODES)));
}

TEST(KeyMapTest, TheRollKeysCanBeSwappedAndNothingElseMoves) {
  // Without the flag Page Up is 0x37 and Page Down 0x36; here they trade places.
  EXPECT_EQ(Pc98KeyFor(SDL_SCANCODE_PAGEUP, true), 0x36);
  EXPECT_EQ(Pc98KeyFor(SDL_SCANCODE_PAGEDOWN, true), 0x37);
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    auto c = SDL_Scancode(code);
    if (c == SDL_SCANCODE_PAGEUP || c == SDL_SCANCODE_PAGEDOWN) continue;
    // Compares the optionals themselves, so a key without a mapping must stay without one when the
    // swap is on.
    EXPECT_EQ(Pc98KeyFor(c, true), Pc98KeyFor(c, false)) << code;
  }
}

struct Event {
  uint8_t key;
  bool down;
  // Lets whole vectors of events be compared, so an extra, missing or reordered event fails the
  // test.
  friend bool operator==(const Event&, const Event&) = default;
};

class KeyTrackerTest : public ::testing::Test {
 protected:
  std::vector<Event> events;
  // The callback appends to events, which is declared first and so exists before the tracker and
  // outlives it.
  KeyTracker tracker{[this](uint8_t key, bool down) { events.push_back({key, down}); }};
};

TEST_F(KeyTrackerTest, AKeyHeldByTwoHostKeysGoesUpWithTheLast) {
  // Both Shift keys map to 0x70. The first press sends it down, the second adds nothing, and
  // letting go of the left one sends nothing while the right is still held.
  tracker.HostDown(SDL_SCANCODE_LSHIFT, false);
  tracker.HostDown(SDL_SCANCODE_RSHIFT, false);
  tracker.HostUp(SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(events, (std::vector<Event>{{0x70, true}}));
  tracker.HostUp(SDL_SCANCODE_RSHIFT);
  EXPECT_EQ(events, (std::vector<Event>{{0x70, true}, {0x70, false}}));
}

TEST_F(KeyTrackerTest, LocksMakeOnEveryPressAndIgnoreReleasesAndRepeats) {
  // Two real presses give two down events. The repeat, the release and ReleaseAll add none, so a
  // lock key is not treated as held.
  tracker.HostDown(SDL_SCANCODE_CAPSLOCK, false);
  tracker.HostDown(SDL_SCANCODE_CAPSLOCK, true);
  tracker.HostUp(SDL_SCANCODE_CAPSLOCK);
  tracker.HostDown(SDL_SCANCODE_CAPSLOCK, false);
  tracker.ReleaseAll();
  EXPECT_EQ(events, (std::vector<Event>{{0x71, true}, {0x71, true}}));
}

// A gives two events for a press and a repeat, while Ctrl and Pause give one each: their repeats
// are dropped although the key is still down.
TEST_F(KeyTrackerTest, AutoRepeatRepeatsOrdinaryKeysButNotModifiers) {
  tracker.HostDown(SDL_SCANCODE_A, false);
  tracker.HostDown(SDL_SCANCODE_A, true);
  tracker.HostDown(SDL_SCANCODE_LCTRL, false);
  tracker.HostDown(SDL_SCANCODE_LCTRL, true);
  tracker.HostDown(SDL_SCANCODE_PAUSE, false);
  tracker.HostDown(SDL_SCANCODE_PAUSE, true);
  EXPECT_EQ(events, (std::vector<Event>{{0x1D, true}, {0x1D, true}, {0x74, true}, {0x60, true}}));
}

TEST_F(KeyTrackerTest, FocusLossReleasesEachHeldKeyOnceAndLaterReleasesAreIgnored) {
  tracker.HostDown(SDL_SCANCODE_LALT, false);
  tracker.HostDown(SDL_SCANCODE_END, false);
  tracker.HostDown(SDL_SCANCODE_F12, false);
  // Drops the press events so that the comparison holds releases only.
  events.clear();
  tracker.ReleaseAll();
  tracker.HostUp(SDL_SCANCODE_END);
  tracker.HostUp(SDL_SCANCODE_Q);  // never pressed
  // End and F12 share 0x3F, so three held host keys give two releases. 0x3F comes before 0x73
  // although Alt went down first, so the order is not that of the presses.
  EXPECT_EQ(events, (std::vector<Event>{{0x3F, false}, {0x73, false}}));
}

}  // namespace
}  // namespace zovi::host
