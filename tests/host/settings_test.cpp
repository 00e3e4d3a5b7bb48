/*
 * Checks how environment variables become host and machine settings. ReadSettings asks for values
 * through a lookup function, which the tests back with a map in place of the real environment. Its
 * result carries the settings, an error that is empty when the values were taken, and warnings;
 * the tests go from defaults through overrides to refusals.
 */
#include "host/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zovi::host {
namespace {

// A missing variable gives nullptr and one set to "" gives an empty string, so the two can be told
// apart. The pointers are good while the map lives, for a braced argument until the calling
// statement ends.
SettingsResult Read(const std::map<std::string, std::string>& env) {
  return ReadSettings([&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// Sound and clock follow the video: Sdl and Wall with a window, None and Virtual without.
// ZOVI_AUDIO=none silences a window but leaves its clock on Wall.
TEST(SettingsTest, FrontEndDefaultsToAWindowOnlyWhenADisplayIsThere) {
  struct Case {
    std::map<std::string, std::string> env;
    VideoMode video;
    // Tells a missing display from one not wanted: with DISPLAY set and ZOVI_VIDEO=none the video
    // is None too, yet this is false.
    bool noDisplay;
    AudioMode audio;
    machine::Clock::Mode clock;
  } cases[] = {
      {{}, VideoMode::None, true, AudioMode::None, machine::Clock::Mode::Virtual},
      {{{"DISPLAY", ":0"}}, VideoMode::Sdl, false, AudioMode::Sdl, machine::Clock::Mode::Wall},
      {{{"WAYLAND_DISPLAY", "w"}},
       VideoMode::Sdl,
       false,
       AudioMode::Sdl,
       machine::Clock::Mode::Wall},
      {{{"SDL_VIDEODRIVER", "offscreen"}},
       VideoMode::Sdl,
       false,
       AudioMode::Sdl,
       machine::Clock::Mode::Wall},
      {{{"DISPLAY", ":0"}, {"ZOVI_VIDEO", "none"}},
       VideoMode::None,
       false,
       AudioMode::None,
       machine::Clock::Mode::Virtual},
      {{{"ZOVI_VIDEO", "sdl"}}, VideoMode::Sdl, false, AudioMode::Sdl, machine::Clock::Mode::Wall},
      {{{"DISPLAY", ":0"}, {"ZOVI_AUDIO", "none"}},
       VideoMode::Sdl,
       false,
       AudioMode::None,
       machine::Clock::Mode::Wall},
  };
  for (const Case& c : cases) {
    SettingsResult r = Read(c.env);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.settings.video, c.video);
    EXPECT_EQ(r.settings.noDisplay, c.noDisplay);
    EXPECT_EQ(r.settings.audio, c.audio);
    EXPECT_EQ(r.settings.machine.clock, c.clock);
  }
}

TEST(SettingsTest, GoodValuesReachTheHostAndMachineSettings) {
  SettingsResult r = Read({{"ZOVI_VIDEO", "none"},
                           {"ZOVI_AUDIO", "file:out dir/song.wav"},
                           {"ZOVI_SCALE", "3"},
                           {"ZOVI_SCRIPT", "run.txt"},
                           {"ZOVI_DRIVES", "B=/media/usb,c=/srv/mdx"},
                           {"ZOVI_LOOPS", "5"},
                           {"ZOVI_ROLL_UP", "pageup"},
                           {"ZOVI_MPRIS", "0"}});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.settings.audio, AudioMode::File);
  EXPECT_EQ(r.settings.audioPath, "out dir/song.wav");
  EXPECT_EQ(r.settings.scale, 3);
  EXPECT_EQ(r.settings.script, "run.txt");
  // Differs from the default of 2 checked below, so an ignored variable would show.
  EXPECT_EQ(r.settings.machine.driver.loops, 5);
  EXPECT_TRUE(r.settings.pageUpRollsUp);
  EXPECT_FALSE(Read({}).settings.pageUpRollsUp);
  // On unless turned off: unset and "1" both leave it true.
  EXPECT_FALSE(r.settings.mpris);
  EXPECT_TRUE(Read({}).settings.mpris);
  EXPECT_TRUE(Read({{"ZOVI_MPRIS", "1"}}).settings.mpris);
  ASSERT_EQ(r.settings.machine.dos.drives.size(), 2u);
  // The letter was given in lower case, "c", and the entry is still taken.
  EXPECT_EQ(r.settings.machine.dos.drives[1].second, "/srv/mdx");
  EXPECT_EQ(Read({}).settings.scale, 0);  // the largest that fits the display
  EXPECT_EQ(Read({}).settings.machine.driver.loops, 2);
}

// With no video the clock would be Virtual, as the second check shows, so Wall comes from
// ZOVI_CLOCK alone.
TEST(SettingsTest, ClockCanBeChosenWhateverTheFrontEnd) {
  EXPECT_EQ(Read({{"ZOVI_VIDEO", "none"}, {"ZOVI_CLOCK", "wall"}}).settings.machine.clock,
            machine::Clock::Mode::Wall);
  EXPECT_EQ(Read({{"ZOVI_VIDEO", "none"}}).settings.machine.clock, machine::Clock::Mode::Virtual);
}

// An explicit ZOVI_VIDEO goes first, then a display, then a terminal: with DISPLAY set and a
// terminal present, the window wins.
TEST(SettingsTest, TerminalFrontEndWhenAskedForOrWhenATerminalHasNoDisplay) {
  auto read = [](const std::map<std::string, std::string>& env, bool terminal) {
    return ReadSettings(
        [&env](const char* name) -> const char* {
          auto it = env.find(name);
          return it == env.end() ? nullptr : it->second.c_str();
        },
        terminal);
  };
  struct Case {
    std::map<std::string, std::string> env;
    bool terminal;
    VideoMode video;
  } cases[] = {
      {{{"ZOVI_VIDEO", "tty"}, {"DISPLAY", ":0"}}, false, VideoMode::Tty},
      {{}, true, VideoMode::Tty},
      {{}, false, VideoMode::None},
      {{{"DISPLAY", ":0"}}, true, VideoMode::Sdl},
      {{{"ZOVI_VIDEO", "none"}}, true, VideoMode::None},
  };
  for (const Case& c : cases) {
    SettingsResult r = read(c.env, c.terminal);
    EXPECT_EQ(r.error, "");
    // Falling back to the terminal, or to no video, is not warned about.
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(r.settings.video, c.video);
    // The terminal plays in real time through the sound card, as a window does.
    if (c.video == VideoMode::Tty) {
      EXPECT_EQ(r.settings.audio, AudioMode::Sdl);
      EXPECT_EQ(r.settings.machine.clock, machine::Clock::Mode::Wall);
    }
  }
}

TEST(SettingsTest, LastDirNamesTheFileForTheDirectoryShown) {
  EXPECT_EQ(Read({{"ZOVI_LASTDIR", "/tmp/zovi dir"}}).settings.lastDir, "/tmp/zovi dir");
  EXPECT_EQ(Read({}).settings.lastDir, "");
}

TEST(SettingsTest, SoundTakesTheFilterAndTheLevel) {
  EXPECT_EQ(Read({}).settings.filter, sound::OutputFilter::kX68000);
  EXPECT_EQ(Read({}).settings.gainDb, 0.0);
  EXPECT_EQ(Read({{"ZOVI_FILTER", "none"}}).settings.filter, sound::OutputFilter::kNone);
  EXPECT_EQ(Read({{"ZOVI_FILTER", "x68000"}}).settings.filter, sound::OutputFilter::kX68000);
  struct Case {
    const char* text;
    // The cases include both ends of the range, -60 and 20; the 20.5 and -61 refused below lie
    // just outside it.
    double db;
  } cases[] = {{"0", 0}, {"-6", -6}, {"+3.5", 3.5}, {"-60", -60}, {"20", 20}, {"-0.75", -0.75}};
  for (const Case& c : cases) {
    const SettingsResult r = Read({{"ZOVI_GAIN", c.text}});
    EXPECT_EQ(r.error, "") << c.text;
    EXPECT_DOUBLE_EQ(r.settings.gainDb, c.db) << c.text;
  }
  // " 3", "nan" and "inf" are forms that strtod accepts, so a plain conversion would not be enough
  // to refuse them.
  for (const char* bad : {"", "+", "-", "3dB", "20.5", "-61", "nan", "inf", "1e9", " 3", "--3"})
    EXPECT_FALSE(ParseGainDb(bad)) << bad;
}

TEST(SettingsTest, BadValuesAreOneLineErrorsNamingTheVariable) {
  // The rows mix numbers out of range (scale 0 and 7), trailing text (2x), wrong case (Next) and
  // broken drive lists, such as the empty entry in B=/x,,C=/y.
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {
      {"ZOVI_VIDEO", "x11"},      {"ZOVI_AUDIO", "alsa"},        {"ZOVI_AUDIO", "file:"},
      {"ZOVI_SCALE", "0"},        {"ZOVI_SCALE", "7"},           {"ZOVI_SCALE", "2x"},
      {"ZOVI_SCALE", "-1"},       {"ZOVI_LOOPS", "0"},           {"ZOVI_LOOPS", "many"},
      {"ZOVI_DRIVES", "B:/x"},    {"ZOVI_DRIVES", "B=/x,,C=/y"}, {"ZOVI_DRIVES", "1=/x"},
      {"ZOVI_ROLL_UP", "up"},     {"ZOVI_CLOCK", "fast"},        {"ZOVI_AFTER_END", "loop"},
      {"ZOVI_AFTER_END", "Next"}, {"ZOVI_HELP", "english"},      {"ZOVI_ROLL_UP", "up"},
      {"ZOVI_CLOCK", "fast"},     {"ZOVI_FILTER", "X68000"},     {"ZOVI_FILTER", "lowpass"},
      {"ZOVI_GAIN", "loud"},      {"ZOVI_GAIN", "-100"},         {"ZOVI_GAIN", "6 dB"},
      {"ZOVI_MPRIS", "off"},      {"ZOVI_MPRIS", "yes"},
  };
  for (const Case& c : cases) {
    SettingsResult r = Read({{c.name, c.value}});
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // Searching backwards from position 0 can match at the start alone, so the error must begin
    // with the name.
    EXPECT_EQ(r.error.rfind(c.name, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(std::string("\"") + c.value + "\""), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

// The program reads these itself; the host only refuses what the program would not take.
TEST(SettingsTest, ProgramPreferencesTakeTheirWordsAndARefusalListsThemAll) {
  // Words must match whole and in lower case: "Stop", "next " with its trailing space and the
  // shortened "e" are all refused.
  struct Case {
    const char* name;
    const char* value;
    const char* error;  // empty: taken
  } cases[] = {
      {"ZOVI_AFTER_END", "stop", ""},
      {"ZOVI_AFTER_END", "next", ""},
      {"ZOVI_AFTER_END", "random", ""},
      {"ZOVI_AFTER_END", "repeat", ""},
      {"ZOVI_AFTER_END", "", ""},  // empty: unset
      {"ZOVI_AFTER_END", "Stop",
       "ZOVI_AFTER_END must be stop, next, random or repeat, not \"Stop\""},
      {"ZOVI_AFTER_END", "next ",
       "ZOVI_AFTER_END must be stop, next, random or repeat, not "
       "\"next \""},
      {"ZOVI_HELP", "ja", ""},
      {"ZOVI_HELP", "en", ""},
      {"ZOVI_HELP", "e", "ZOVI_HELP must be ja or en, not \"e\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // The full text is compared, so the accepted words and their order in the message are checked
    // too.
    EXPECT_EQ(Read({{c.name, c.value}}).error, c.error);
  }
}

}  // namespace
}  // namespace zovi::host
