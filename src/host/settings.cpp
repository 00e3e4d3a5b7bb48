/*
 * Turns environment variables, read through the given lookup, into HostSettings. ReadSettings runs
 * the readers in a fixed order; each returns an empty string or a one-line message, and the first
 * message stops the readers after it. Video comes first because the defaults for audio and the
 * clock depend on it. An empty variable counts as unset throughout.
 */
#include "host/settings.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "machine/dos/drive_list.h"
#include "program/preferences.h"

namespace zovi::host {
namespace {

// The whole text has to be the number. from_chars skips no blanks and takes no plus sign, and it
// stops at the first foreign character, so "3x" fails on end, "" and an overflowing number fail on
// ec, and 7 for a range of 1 to 6 fails on v > hi.
std::optional<int> ParseInt(std::string_view text, int lo, int hi) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return {};
  return v;
}

// Tested before a value becomes a string_view or string, neither of which can be built from null.
bool Set(const char* v) {
  return v && *v;
}

std::string ReadVideo(const EnvLookup& env, bool terminal, SettingsResult& r) {
  const char* v = env("ZOVI_VIDEO");
  if (!Set(v)) {
    // Any one of the three variables counts as a display. Without one, a terminal gives Tty and
    // anything else None. noDisplay is set only on this path, so an explicit ZOVI_VIDEO leaves it
    // alone.
    bool display =
        Set(env("DISPLAY")) || Set(env("WAYLAND_DISPLAY")) || Set(env("SDL_VIDEODRIVER"));
    r.settings.video = display ? VideoMode::Sdl : terminal ? VideoMode::Tty : VideoMode::None;
    r.settings.noDisplay = !display;
    return {};
  }
  std::string_view s = v;
  if (s == "sdl") {
    r.settings.video = VideoMode::Sdl;
  } else if (s == "none") {
    r.settings.video = VideoMode::None;
  } else if (s == "tty") {
    r.settings.video = VideoMode::Tty;
  } else {
    return "ZOVI_VIDEO must be sdl, tty or none, not \"" + std::string(s) + "\"";
  }
  return {};
}

std::string ReadAudio(const EnvLookup& env, SettingsResult& r) {
  HostSettings& s = r.settings;
  const char* v = env("ZOVI_AUDIO");
  if (!Set(v)) {
    // Uses the video mode already chosen, so ReadVideo must have run.
    s.audio = s.video == VideoMode::None ? AudioMode::None : AudioMode::Sdl;
    return {};
  }
  std::string_view a = v;
  if (a == "sdl") {
    s.audio = AudioMode::Sdl;
  } else if (a == "none") {
    // The size test refuses "file:" with no path; "file:a.wav" gives the path "a.wav".
    s.audio = AudioMode::None;
  } else if (a.starts_with("file:") && a.size() > 5) {
    s.audio = AudioMode::File;
    s.audioPath = std::string(a.substr(5));
  } else {
    return "ZOVI_AUDIO must be sdl, none or file:PATH, not \"" + std::string(a) + "\"";
  }
  return {};
}

// An unset variable leaves its field at the default. Fields are stored one at a time, so those
// ahead of a bad value are already changed when the message is returned.
std::string ReadNumbers(const EnvLookup& env, HostSettings& s) {
  if (const char* v = env("ZOVI_SCALE"); Set(v)) {
    std::optional<int> n = ParseInt(v, 1, 6);
    if (!n) return "ZOVI_SCALE must be a whole number from 1 to 6, not \"" + std::string(v) + "\"";
    s.scale = *n;
  }
  if (const char* v = env("ZOVI_ROLL_UP"); Set(v)) {
    std::string_view r = v;
    if (r != "pagedown" && r != "pageup")
      return "ZOVI_ROLL_UP must be pagedown or pageup, not \"" + std::string(r) + "\"";
    s.pageUpRollsUp = r == "pageup";
  }
  if (const char* v = env("ZOVI_LOOPS"); Set(v)) {
    std::optional<int> n = ParseInt(v, 1, 255);
    if (!n)
      return "ZOVI_LOOPS must be a whole number from 1 to 255, not \"" + std::string(v) + "\"";
    s.machine.driver.loops = *n;
  }
  if (const char* v = env("ZOVI_MPRIS"); Set(v)) {
    std::string_view m = v;
    if (m != "0" && m != "1") return "ZOVI_MPRIS must be 0 or 1, not \"" + std::string(m) + "\"";
    s.mpris = m == "1";
  }
  return {};
}

// A headless run on the wall clock plays in real time, as a window does.
std::string ReadClock(const EnvLookup& env, HostSettings& s) {
  const char* v = env("ZOVI_CLOCK");
  // Keeps the mode ReadSettings derived from the video.
  if (!Set(v)) return {};
  std::string_view c = v;
  if (c == "wall") {
    s.machine.clock = machine::Clock::Mode::Wall;
  } else if (c == "virtual") {
    s.machine.clock = machine::Clock::Mode::Virtual;
  } else {
    return "ZOVI_CLOCK must be wall or virtual, not \"" + std::string(c) + "\"";
  }
  return {};
}

// "stop, next, random or repeat": the words `p` accepts.
std::string WordList(const program::Preference& p) {
  std::string list;
  for (size_t i = 0; i < p.words.size(); ++i) {
    // The last word is joined by " or " and those between by a comma; a single word gets no
    // separator.
    if (i > 0) list += i + 1 == p.words.size() ? " or " : ", ";
    list += p.words[i].word;
  }
  return list;
}

// The program reads these from its environment block; the host refuses a bad value first.
std::string CheckProgramPreferences(const EnvLookup& env) {
  // Only checks: nothing is stored in the settings.
  for (const program::Preference& p : program::kPreferences) {
    const char* v = env(p.name);
    if (Set(v) && !program::FindPreferenceWord(p, v))
      return std::string(p.name) + " must be " + WordList(p) + ", not \"" + v + "\"";
  }
  return {};
}

std::string ReadSound(const EnvLookup& env, HostSettings& s) {
  if (const char* v = env("ZOVI_FILTER"); Set(v)) {
    const std::optional<sound::OutputFilter> f = sound::OutputFilterNamed(v);
    if (!f) return "ZOVI_FILTER must be x68000 or none, not \"" + std::string(v) + "\"";
    s.filter = *f;
  }
  if (const char* v = env("ZOVI_GAIN"); Set(v)) {
    const std::optional<double> db = ParseGainDb(v);
    if (!db)
      return "ZOVI_GAIN must be a level in dB from -60 to 20, not \"" + std::string(v) + "\"";
    s.gainDb = *db;
  }
  return {};
}

// The DOS layer skips entries it cannot use; a user who wrote one wants to hear of it.
bool DriveEntriesGood(std::string_view list) {
  // Each turn checks the text up to the next comma. The shortest good entry has three characters,
  // as "A=/". A trailing comma leaves an empty last entry, which is refused. The cast is needed
  // because isalpha is undefined for negative char values.
  while (true) {
    size_t comma = list.find(',');
    std::string_view e = list.substr(0, comma);
    if (e.size() < 3 || !std::isalpha(uint8_t(e[0])) || e[1] != '=') return false;
    if (comma == std::string_view::npos) return true;
    list = list.substr(comma + 1);
  }
}

std::string ReadDrives(const EnvLookup& env, HostSettings& s) {
  const char* v = env("ZOVI_DRIVES");
  if (!Set(v)) return {};
  if (!DriveEntriesGood(v))
    return "ZOVI_DRIVES must be LETTER=DIRECTORY entries separated by commas, not \"" +
           std::string(v) + "\"";
  s.machine.dos.drives = machine::dos::ParseDriveList(v);
  return {};
}

}  // namespace

std::optional<double> ParseGainDb(std::string_view text) {
  // from_chars does not accept a leading plus, so "+6" is read as "6".
  if (text.starts_with('+')) text.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Written so that a NaN fails too.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !(v >= kMinGainDb && v <= kMaxGainDb))
    return {};
  return v;
}

SettingsResult ReadSettings(const EnvLookup& env, bool terminal) {
  SettingsResult r;
  HostSettings& s = r.settings;
  r.error = ReadVideo(env, terminal, r);
  if (r.error.empty()) r.error = ReadAudio(env, r);
  if (r.error.empty()) r.error = ReadNumbers(env, s);
  if (r.error.empty()) r.error = ReadDrives(env, s);
  if (r.error.empty()) r.error = CheckProgramPreferences(env);
  if (r.error.empty()) r.error = ReadSound(env, s);
  // These two have no bad values, so they are read even after an error.
  if (const char* v = env("ZOVI_SCRIPT"); Set(v)) s.script = v;
  if (const char* v = env("ZOVI_LASTDIR"); Set(v)) s.lastDir = v;
  // The default has to be set before ReadClock, which may override it: with ZOVI_VIDEO=none and
  // ZOVI_CLOCK=wall the mode is first Virtual, then Wall. In the other order the user's choice
  // would be lost.
  s.machine.clock =
      s.video == VideoMode::None ? machine::Clock::Mode::Virtual : machine::Clock::Mode::Wall;
  if (r.error.empty()) r.error = ReadClock(env, s);
  return r;
}

}  // namespace zovi::host
