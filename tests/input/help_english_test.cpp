// The English help against the program itself: every line stands whole in its own row of its
// page, and every line's key, pressed, does what the line says.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "browser/navigation.h"
#include "input/help_screen.h"
#include "input/help_table.h"
#include "input/key_dispatch.h"
#include "input_fixture.h"
#include "machine/bios/key_names.h"
#include "machine/bios/keyboard.h"
#include "machine/dos/short_name.h"
#include "machine/mxr/mxr.h"
#include "machine/video/text_dump.h"
#include "playback/control_block.h"
#include "playback/play_selected.h"
#include "program/preferences.h"
#include "program/run_flags.h"
#include "support/driver_call_log.h"

namespace zovi::input {
namespace {

using testing::InputFixture;

// A user at a screen that waits for keys: whenever the program has polled an empty
// keyboard (machine time moves only then), the next of `keys` is pressed, then ESC for as
// long as screens stay open. Each screen is kept as the user saw it before a key.
struct ScreenUser : machine::Serviced {
  // Set before the user is attached; TakeInput reads its keyboard, clock and text screen.
  machine::Machine* m = nullptr;
  std::vector<uint8_t> keys;  // key numbers
  size_t next = 0;
  // Clock reading at the last press. While the clock still shows it, the program has not waited
  // since, so no further key is given.
  uint64_t seen = 0;
  std::vector<std::string> screens;
  void TakeInput() override {
    machine::Keyboard& kb = m->keyboard();
    uint64_t now = m->clock().Now();
    // A key still in the buffer, or a clock that has not moved, means the program is still
    // working. Pressing now would queue keys ahead of the screen they are meant for.
    if (kb.HasWaitingKey() || now == seen) return;
    seen = now;
    std::string screen = machine::video::TextScreenUtf8(*m);
    // Only a picture that differs from the last one is kept, so a prompt polled many times counts
    // once. EnglishPages relies on this to get one entry per page.
    if (screens.empty() || screens.back() != screen) screens.push_back(screen);
    if (next < keys.size()) {
      kb.KeyDown(keys[next]);
      // The index moves on only at the release, so down and up name the same key.
      kb.KeyUp(keys[next++]);
    } else {
      // Goes in as character 1Bh with scan code 0 and does not run out, so a screen that ESC
      // closes cannot keep the test waiting.
      kb.PressKey(0x00, 0x1B);
    }
  }
  // Searches every screen kept so far, because the one asked about is already closed by the time
  // the check runs.
  bool Showed(const char* text) const {
    for (const std::string& s : screens) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// One key of a help line with the keys that must be down when it is pressed. KeysOf builds these;
// the place in its result is the `key` number that the setups and checks are given.
struct Press {
  std::vector<uint8_t> held;  // SHIFT or CTRL, down around the key
  uint8_t key;
};

// An unknown name fails the test but does not stop it: the function returns a value, so it cannot
// use ASSERT, and hands back 0xFF instead.
uint8_t Named(const std::string& name) {
  auto key = machine::KeyNumberByName(name);
  EXPECT_TRUE(key) << "no key is called " << name;
  return key.value_or(0xFF);
}

// The keys a help line's key text names, in its order.
std::vector<Press> KeysOf(const std::string& text) {
  // The arrows are two-byte Shift-JIS characters, the encoding of the help table's texts.
  static const std::map<std::string, const char*> kArrows = {
      {"\x81\xAA", "UP"}, {"\x81\xAB", "DOWN"}, {"\x81\xA9", "LEFT"}, {"\x81\xA8", "RIGHT"}};
  // An arrow at the start means the text is arrows throughout: it is cut every two bytes, and a
  // pair missing from the table throws in at().
  if (text.size() >= 2 && kArrows.count(text.substr(0, 2))) {
    std::vector<Press> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      out.push_back({{}, Named(kArrows.at(text.substr(i, 2)))});
    }
    return out;
  }
  // Must come before the split at the dot below, which would make the keys "f" and "1" out of f･1.
  // As an example, f･13 gives n = 13 and so SHIFT with F3.
  if (text.rfind("f\xA5", 0) == 0) {  // f･11 and up are SHIFT+f･1 to f･10
    int n = std::stoi(text.substr(2));
    if (n > 10) return {{{Named("SHIFT")}, Named("F" + std::to_string(n - 10))}};
    return {{{}, Named("F" + std::to_string(n))}};
  }
  const std::string pad = "(pad)";
  // Tested before the plus sign, so that a text such as "+(pad)" becomes NUM+ and is not taken for
  // a held key. The length test keeps the subtraction from going below zero and asks for something
  // in front of "(pad)".
  if (text.size() > pad.size() && text.compare(text.size() - pad.size(), pad.size(), pad) == 0) {
    return {{{}, Named("NUM" + text.substr(0, text.size() - pad.size()))}};
  }
  if (text == "\\") return {{{}, Named("YEN")}};
  // ROLLUP is key 0 and ROLLDOWN key 1. The check of the row movement depends on this order: key 0
  // must add 8 to the cursor, key 1 take 8 away.
  if (text == "ROLL UP/DOWN") return {{{}, Named("ROLLUP")}, {{}, Named("ROLLDOWN")}};
  if (size_t dot = text.find('\xA5'); dot != std::string::npos) {  // HOME･L
    return {{{}, Named(text.substr(0, dot))}, {{}, Named(text.substr(dot + 1))}};
  }
  if (size_t plus = text.find('+'); plus != std::string::npos) {  // SHIFT+RETURN, CTRL +RETURN
    // The held key's name ends at the first space or plus, so "CTRL +RETURN" gives CTRL just as
    // "CTRL+RETURN" would; the key itself is all that follows the plus.
    return {{{Named(text.substr(0, text.find_first_of(" +")))}, Named(text.substr(plus + 1))}};
  }
  // The whole text is tried as one name before it is split into characters; otherwise ESC would
  // turn into the three keys E, S and C.
  if (machine::KeyNumberByName(text)) return {{{}, Named(text)}};
  std::vector<Press> out;
  for (char c : text) out.push_back({{}, Named(std::string(1, c))});  // 12345678, ASDFGHJK
  return out;
}

// What a press ended in.
struct Outcome {
  // Also set when a pass of the main loop returns false, the route taken for GRPH. It stays false
  // if the key ended the program, since the dispatch then never returns.
  bool endedLoop = false;  // the dispatch reported ESC
  std::optional<int> exit;
  const ScreenUser* user = nullptr;
  const testing::DriverCallLog* log = nullptr;
};

using Check = std::function<bool(InputFixture&, int key, const Outcome&)>;

// What a description says: set up before the key (given its place in the line's key text),
// and true when the key did it. Keys of a line that starts with "DevSel: " are pressed inside
// the device selection screen, between `screenBefore` and `screenAfter`.
struct Meaning {
  // Runs on a ready program before the user is attached, so nothing is pressed while it works.
  std::function<void(InputFixture&, int key)> before;
  Check did;
  // Both lists hold key names and are used for "DevSel: " lines only. The first brings the screen
  // to the state the line needs, the second closes it or decides.
  std::vector<const char*> screenBefore = {};
  std::vector<const char*> screenAfter = {};
};

// The result points into the program's own list, so taking `entries` from it gives the index that
// the cursor uses. The folder checks use it to tell which folder is shown: null means the name is
// not there.
const program::DirEntry* Listed(InputFixture& f, const char* name) {
  const program::FileList& list = f.program().fileList;
  for (int i = 0; i < list.count; ++i) {
    if (std::strcmp(list.entries[i].name, name) == 0) return &list.entries[i];
  }
  return nullptr;
}
void CursorOn(InputFixture& f, const char* name) {
  const program::DirEntry* e = Listed(f, name);
  // ASSERT leaves only this function. The caller goes on with the cursor where it was, and the
  // test is already marked as failed.
  ASSERT_TRUE(e) << name;
  f.program().fileList.cursor = static_cast<int16_t>(e - f.program().fileList.entries);
}
// Driver status 0 is a song running; the checks below expect 0x4000 after a stop and 0x6000 in a
// pause.
bool Playing(InputFixture& f) {
  return platform::DriverGetStatus(f.program().platform) == 0;
}
int Cursor(InputFixture& f) {
  return f.program().fileList.cursor;
}

void Nothing(InputFixture&, int) {}
// S5 has a song on either side, S4 and S6, which the previous and next song checks look for.
void OnSong(InputFixture& f, int) {
  CursorOn(f, "S5.MDX");
}
void PlayingSong(InputFixture& f, int) {
  CursorOn(f, "S5.MDX");
  playback::PlaySelected(f.program());
}
// Two levels are needed to tell the parent from the root: one step up lists INNER, the root lists
// DEEP. From one level down both keys would end in the same folder.
void TwoDown(InputFixture& f, int) {
  CursorOn(f, "DEEP");
  browser::EnterSelected(f.program());
  CursorOn(f, "INNER");
  browser::EnterSelected(f.program());
}
// Far enough from the start for a row of 8 either way: 12 becomes 4 or 20, neither cut off by an
// end of the 30-song list.
void MiddleOfTheList(InputFixture& f, int) {
  f.program().fileList.cursor = 12;
}

// Compares one control block value after the key. `word` selects the 16-bit read, which is signed,
// so one step below 0 compares equal to -1; the byte read gives a full mask as 0xFF.
Check Cb(int offset, int16_t value, bool word = false) {
  return [=](InputFixture& f, int, const Outcome&) {
    return (word ? f.CbWord(offset) : f.Cb(offset)) == value;
  };
}
// Compares the whole list of calls, so a second call or a different function fails as well.
Check Mxr(uint8_t function) {
  return [=](InputFixture& f, int, const Outcome&) {
    return f.machine().mxr().calls() == std::vector<uint8_t>{function};
  };
}
Check Shows(const char* text) {
  return [=](InputFixture&, int, const Outcome& o) { return o.user->Showed(text); };
}
Check Exits(int status) {
  // An empty `exit` equals no status, so a key that left the program running fails here, also for
  // status 0.
  return [=](InputFixture&, int, const Outcome& o) { return o.exit == status; };
}
Check PlaysWithLoadMode(uint16_t mode) {
  return [=](InputFixture& f, int, const Outcome&) {
    return Playing(f) && f.program().pdxLoadMode == mode;
  };
}
// The file is looked for on the host, in the fixture's root. An empty keyboard is required too: a
// key left over would mean the screen closed before it had taken all the keys meant for it.
Check DeviceOfPart(int part, uint8_t device, bool tableWritten) {
  return [=](InputFixture& f, int, const Outcome&) {
    bool written = std::filesystem::exists(f.root() / "ZADO.MDV");
    return f.program().assignedDevices[part] == device && written == tableWritten &&
           !f.machine().keyboard().HasWaitingKey();
  };
}

// Looked up by a line's exact description, so rewording a line in the table means changing its key
// here too. Built once and shared by all lines; the setups and checks keep no state of their own
// and work on the fixture they are given.
const std::map<std::string, Meaning>& Meanings() {
  using F = InputFixture;
  using O = Outcome;
  using playback::kCbAttenuation, playback::kCbBaseSpeed, playback::kCbMasterDetune;
  static const std::map<std::string, Meaning> m = {
      {"move the cursor", {MiddleOfTheList, [](F& f, int, const O&) { return Cursor(f) != 12; }}},
      {"cursor a row down / up",
       {MiddleOfTheList, [](F& f, int key, const O&) { return Cursor(f) == 12 + (key ? -8 : 8); }}},
      {"mute / unmute FM parts A to H",
       {Nothing, [](F& f, int key, const O&) { return f.program().partMask == 1 << key; }}},
      {"PCM parts P to W on / off",
       {Nothing, [](F& f, int key,
                    const O&) { return f.Cb(playback::kCbPcmPartMask) == (0xFF & ~(1 << key)); }}},
      {"fast forward while held", {PlayingSong, Cb(kCbBaseSpeed, 50, true)}},
      {"quit, back in the start folder",
       {Nothing, [](F&, int, const O& o) { return o.endedLoop; }}},
      {"quit in the folder shown", {Nothing, Exits(255)}},
      {"slower (base speed down)", {Nothing, Cb(kCbBaseSpeed, -1, true)}},
      {"faster (base speed up)", {Nothing, Cb(kCbBaseSpeed, 1, true)}},
      {"the folder above",
       {TwoDown, [](F& f, int, const O&) { return Listed(f, "INNER") != nullptr; }}},
      {"the drive's root folder",
       {TwoDown, [](F& f, int, const O&) { return Listed(f, "DEEP") != nullptr; }}},
      {"choose a drive", {Nothing, Shows("Drive?")}},
      {"enter the folder",
       {[](F& f, int) { CursorOn(f, "DEEP"); },
        [](F& f, int, const O&) { return Listed(f, "INNER") != nullptr; }}},
      {"play the song", {OnSong, PlaysWithLoadMode(0)}},
      {"play, keeping the samples loaded", {OnSong, PlaysWithLoadMode(2)}},
      {"play, samples with correction", {OnSong, PlaysWithLoadMode(1)}},
      {"volume up",
       {[](F& f, int) { playback::SetCbByte(f.program(), kCbAttenuation, 10); },
        Cb(kCbAttenuation, 9)}},
      {"volume down", {Nothing, Cb(kCbAttenuation, 1)}},
      {"fade out",
       {PlayingSong,
        [](F& f, int, const O&) {
          // The key only starts the fade. The attenuation rises as machine time passes, so 400 ms
          // go by in steps of 1 ms, with the devices serviced after each.
          for (int i = 0; i < 400; ++i) {
            f.machine().clock().AdvanceMs(1);
            f.machine().Service();
          }
          return f.Cb(kCbAttenuation) > 0;
        }}},
      {"stop the song",
       {PlayingSong,
        [](F& f, int, const O&) {
          return platform::DriverGetStatus(f.program().platform) == 0x4000;
        }}},
      {"pause",
       {PlayingSong,
        [](F& f, int, const O&) {
          return platform::DriverGetStatus(f.program().platform) == 0x6000;
        }}},
      {"resume",
       {[](F& f, int k) {
          // Paused through the driver and not with the pause key, so this line's result does not
          // hang on another key's.
          PlayingSong(f, k);
          platform::DriverPause(f.program().platform);
        },
        [](F& f, int, const O&) { return Playing(f); }}},
      {"erase the PCM samples in memory",
       {Nothing, [](F&, int, const O& o) { return o.log->Of(0x0B).size() == 1; }}},
      {"play the previous song",
       {OnSong,
        [](F& f, int, const O&) {
          // Both halves count: a song is running and the cursor has moved with it, from S5 to S4.
          return Playing(f) && Listed(f, "S4.MDX") - f.program().fileList.entries == Cursor(f);
        }}},
      {"play the next song",
       {OnSong,
        [](F& f, int, const O&) {
          return Playing(f) && Listed(f, "S6.MDX") - f.program().fileList.entries == Cursor(f);
        }}},
      {"choose the playing devices", {Nothing, Shows("Device Select")}},
      {"master detune up", {Nothing, Cb(kCbMasterDetune, 1, true)}},
      {"master detune down", {Nothing, Cb(kCbMasterDetune, -1, true)}},
      {"fade a song out before the next",
       {Nothing, [](F& f, int, const O&) { return f.program().runFlags & program::RF_FADE_END; }}},
      {"end a song at once for the next",
       {[](F& f, int) { f.program().runFlags |= program::RF_FADE_END; },
        [](F& f, int, const O&) { return !(f.program().runFlags & program::RF_FADE_END); }}},
      {"reset the playing devices",
       {[](F& f, int) { playback::SetCbByte(f.program(), playback::kCbPcmPartMask, 0x01); },
        Cb(playback::kCbPcmPartMask, 0xFF)}},
      {"play a song picked at random",
       {Nothing,
        [](F& f, int, const O&) {
          // Whichever song was picked passes; what is ruled out is a cursor left on a folder.
          return Playing(f) && !(f.program().fileList.entries[Cursor(f)].flags & program::DE_DIR);
        }}},
      {"quit", {Nothing, Exits(0)}},
      // In the device selection screen, on part A of parts holding devices 1 to 8, where
      // device 0 is the one free choice.
      {"DevSel: write a new ZADO.MDV", {Nothing, DeviceOfPart(0, 0, true), {"LEFT"}, {"ESC"}}},
      {"DevSel: done, ZADO.MDV unchanged", {Nothing, DeviceOfPart(0, 0, false), {"LEFT"}}},
      {"DevSel: decide, kept in ZADO.MDV", {OnSong, DeviceOfPart(0, 0, true), {"LEFT"}, {"ESC"}}},
      // From part B: up to A, whose 1 steps down to 0 and wraps to the last two devices; down
      // to C, whose 3 steps down to 0.
      {"DevSel: choose the part",
       {Nothing,
        [](F& f, int key, const O& o) {
          // Key 0 is up and 2 * 0 is part A; key 1 is down and 2 * 1 is part C. On A the three
          // LEFTs go 1, 0, deviceCount, deviceCount - 1.
          int device = key == 0 ? f.program().deviceCount - 1 : 0;
          return DeviceOfPart(2 * key, static_cast<uint8_t>(device), false)(f, key, o);
        },
        {"DOWN"},
        {"LEFT", "LEFT", "LEFT", "RETURN"}}},
      {"DevSel: choose the device",  // from device 0: left wraps to the last, right gives 1
       {Nothing,
        [](F& f, int key, const O& o) {
          // Device numbers run from 0 to deviceCount inclusive, so the wrap from 0 gives
          // deviceCount itself and not one less.
          int device = key == 0 ? f.program().deviceCount : 1;
          return DeviceOfPart(0, static_cast<uint8_t>(device), false)(f, key, o);
        },
        {"LEFT"},
        {"RETURN"}}},
      {"MXR resident: previous song", {Nothing, Mxr(0x00)}},
      {"MXR resident: next song", {Nothing, Mxr(0x01)}},
      {"MXR resident: load the PDX", {Nothing, Mxr(0x07)}},
      {"MXR resident: don't load the PDX", {Nothing, Mxr(0x06)}},
      {"MXR resident: random / in order", {Nothing, Mxr(0x0A)}},
      {"this help", {Nothing, Shows("HIT ANY KEY")}},
  };
  return m;
}

// Presses key `k` of the line as a user would, with a user at any screen it opens.
void PressAndCheck(const HelpEntry& e, size_t k, const Meaning& meaning) {
  const std::string what =
      std::string(e.key) + " " + e.description + " (key " + std::to_string(k + 1) + ")";
  // Each key gets its own machine and program, so a mask, a mode or a written ZADO.MDV cannot
  // carry over to the next key.
  InputFixture f;
  f.config.mxr.present = true;
  // TwoDown and the line for entering a folder need these two levels; they are made before Ready
  // so that they are on the disk when the program starts.
  f.MakeDir("DEEP/INNER");
  program::Program& p = f.Ready(30);
  // Set for every line, though only the MXR ones need it: without the flag their keys make no
  // call.
  p.envFlags |= program::EF_MXR_RESIDENT;
  // Attached before the setup, so driver calls made by the setup are logged along with those of
  // the key.
  testing::DriverCallLog log(f.machine());
  meaning.before(f, static_cast<int>(k));

  Press press = KeysOf(e.key)[k];
  ScreenUser user;
  user.m = &f.machine();
  const bool inDeviceScreen = std::strncmp(e.description, "DevSel: ", 8) == 0;
  if (inDeviceScreen) {
    for (const char* name : meaning.screenBefore) user.keys.push_back(Named(name));
    // The line's own key goes to the screen user, between the keys that prepare and those that
    // finish, and `press` is then replaced by the key that opens the device screen.
    user.keys.push_back(press.key);
    for (const char* name : meaning.screenAfter) user.keys.push_back(Named(name));
    // The literal is in two pieces because a hex escape takes in every hex digit after it: written
    // as one, the 1 and the 3 would become part of \xA5.
    press = KeysOf(
        "f\xA5"
        "13")[0];
  }
  f.machine().Attach(&user);
  machine::Keyboard& kb = f.machine().keyboard();
  Outcome o;
  o.user = &user;
  o.log = &log;
  // A quit key does not return from the dispatch, so the presses run inside a call that catches
  // the program's exit.
  o.exit = f.ExitStatusOf([&] {
    // Held keys go down first and are not released, since the dispatch looks at their state when
    // it takes the key.
    for (uint8_t h : press.held) kb.KeyDown(h);
    kb.KeyDown(press.key);
    if (press.key == Named("GRPH")) {  // held, not typed: the main loop looks at it
      app::MainLoopState state;
      o.endedLoop = !app::MainLoopPass(p, state);
    } else {
      // The press already waits in the keyboard buffer, so letting go before the dispatch does not
      // lose it.
      kb.KeyUp(press.key);
      o.endedLoop = KeyDispatch(p) == -1;  // the shift keys are read with the key
    }
  });
  // Has to come before the check: the fade check services the machine, and a user still attached
  // would press ESC there.
  f.machine().Detach(&user);
  EXPECT_TRUE(meaning.did(f, static_cast<int>(k), o)) << what;
}

TEST(EnglishHelpTest, EveryLinesKeyDoesWhatTheLineSays) {
  for (const HelpEntry& e : kHelpTableEnglish) {
    auto meaning = Meanings().find(e.description);
    // A line added to the table without a meaning fails here instead of being passed over.
    ASSERT_NE(meaning, Meanings().end()) << "nothing checks \"" << e.description << "\"";
    std::vector<Press> keys = KeysOf(e.key);
    ASSERT_FALSE(keys.empty()) << e.key;
    for (size_t k = 0; k < keys.size(); ++k) PressAndCheck(e, k, meaning->second);
  }
}

// The help screen's pages in English, each taken at its prompt before its key is pressed.
std::vector<std::string> EnglishPages(InputFixture& f) {
  program::Program& p = f.Ready();
  p.helpLanguage = program::HL_ENGLISH;
  // It is given no keys of its own, so ESC answers each page's prompt.
  ScreenUser user;
  user.m = &f.machine();
  f.machine().Attach(&user);
  HelpScreen(p);
  f.machine().Detach(&user);
  std::vector<std::string> pages;
  for (const std::string& s : user.screens) {
    // Screens caught without the prompt are left out, such as one from before the help opened or
    // after it closed.
    if (s.find("HIT ANY KEY") != std::string::npos) pages.push_back(s);
  }
  return pages;
}

// Rows count from 1, and the screen must have the row asked for. In a last row without a newline
// the length comes out huge, and substr cuts it at the end of the text.
std::string Row(const std::string& screen, int row) {
  size_t at = 0;
  for (int r = 1; r < row; ++r) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

TEST(EnglishHelpTest, EveryLineStandsWholeInItsOwnRowOfItsPage) {
  InputFixture f;
  std::vector<std::string> pages = EnglishPages(f);
  constexpr int kRows = 13, kWindowTop = 6;
  // Stops the test on a wrong count, as the loop below indexes all four pages.
  ASSERT_EQ(pages.size(), 4u);
  machine::dos::SjisConverter sjis;
  for (int page = 0; page < 4; ++page) {
    // Each page shows the 13 newest lines; the last one, short of lines, the 13 last.
    int first = std::min(page * kRows, kHelpEntries - kRows);
    for (int row = 0; row < kRows; ++row) {
      const HelpEntry& e = kHelpTableEnglish[first + row];
      std::string key = e.key;
      // Padding is done on the Shift-JIS bytes, where a two-byte character is also two columns
      // wide; in UTF-8 the byte count would no longer match the columns. A key text longer than 14
      // is kept whole.
      key.resize(std::max<size_t>(key.size(), 14), ' ');
      std::string line;
      ASSERT_TRUE(sjis.ToUtf8(key + "  " + e.description, &line)) << e.description;
      if (line[0] == '\\') line = "¥" + line.substr(1);  // 5Ch is ¥ on the PC-98
      // Looks for the line anywhere in its row, so a frame or blanks around it do not matter, but
      // a cut description does.
      EXPECT_NE(Row(pages[page], kWindowTop + row).find(line), std::string::npos)
          << "page " << page + 1 << " row " << row + 1 << " lacks \"" << line << "\"\n"
          << pages[page];
    }
  }
}

}  // namespace
}  // namespace zovi::input
