#pragma once
// The one program instance: every program-wide record, held together with the handle on
// the platform. Each subsystem's operations take this instance; nothing else is global.
#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "program/file_list.h"
#include "program/hook_link.h"
#include "program/random_generator.h"
#include "program/run_flags.h"
#include "program/scroll_repeat.h"
#include "program/small_font.h"
#include "program/startup_state.h"

namespace zovi::program {

// Analog palette entry 0 as set by option -s, each component 0 to 15.
struct BackColour {
  uint8_t red = 5;
  uint8_t green = 5;
  uint8_t blue = 6;
};

struct Program {
  platform::Platform platform;

  uint16_t runFlags = 0;  // RF_ bits
  uint16_t envFlags = 0;  // EF_ bits
  BackColour backColour;
  StartupState startupState;

  // Subsystems add their program-wide records below, one member each, named after the
  // record in lowerCamelCase (fileList, pdxLoadMode, assignedDevices, critErrorSeen, ...).

  // The list of the current directory, and the directory last left towards its parent
  // (a backslash, then the path as DOS reports it; nothing after the backslash: none).
  FileList fileList;
  char leftDirPath[kLeftDirPathSize] = "\\";
  // The pseudo-random generator of the random song pick, seeded at start-up.
  RandomGenerator randomGenerator;

  // The driver's control block (held once the driver check has passed) and its flag byte as
  // found at start-up.
  platform::FarPtr driverControlBlock;
  uint8_t savedCbFlags = 0;

  // The program's copy of the driver's devices: the device of each part A..H, the device type
  // names by number and the highest number; bit n of partMask set = part A+n muted.
  std::array<uint8_t, 8> assignedDevices{};
  std::array<std::array<char, 8>, 32> deviceTypeNames{};
  uint16_t deviceCount = 0;
  uint8_t partMask = 0;

  // Song loading: the file to load, how its samples are loaded (0 plain, 1 with first-order
  // correction within the budget, 2 samples left alone), the PDX directory (ending in a
  // backslash, or empty for the current directory) and the result of the last load (0, or
  // an error code 1..6).
  char songFileName[13] = {};
  uint16_t pdxLoadMode = 0;
  char pdxDirectory[64] = {};
  uint16_t loadResult = 0;

  // Preferences from the environment (preferences.h): AE_ and HL_ values.
  uint8_t afterEnd = 0;
  uint8_t helpLanguage = 0;

  // A folder or song was named on the command line; the song, put under the cursor and
  // played at start (empty when none was named).
  bool startArgument = false;
  char startSong[13] = {};

  // The scroll bar held down with the left button, and its pace.
  ScrollRepeat scrollRepeat;

  // The part devices the main loop last read from the driver (watched while MXR is resident).
  std::array<uint8_t, 8> seenPartDevices{};

  // The keyboard index lit on each part's keyboard, FFh for none.
  std::array<uint8_t, 8> shownNote = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  // 8x8 glyphs for text drawn into graphics VRAM, built once at set-up.
  SmallFont smallFont;

  // Status panel: the title last shown (up to 88 characters) and the current directory.
  char lastTitle[89] = {};
  char cwdText[26] = {};
  // The title window holds the reason of a failed load rather than a title: the title
  // refresh leaves it there until the driver's title changes or the next load begins.
  bool titleHoldsLoadError = false;

  // Note spectrum: each bin's level and the level drawn, and each part's bar record.
  std::array<uint8_t, 96> spectrumLevel{};
  std::array<uint8_t, 96> spectrumShown{};
  std::array<VoiceDecay, 8> spectrumVoice{};
  // Channel level meters, one record per channel A..H, P..W.
  std::array<VoiceDecay, 16> meterVoice{};
  // The two display hooks in the driver's chain.
  HookLink spectrumHookLink;
  HookLink meterHookLink;

  // Disk errors: FFh once the critical-error handler has reported one, until a reader clears it.
  uint8_t critErrorSeen = 0;

  // Graphics VRAM kept for the run: the EMS handle and page frame, or four blocks of main
  // memory (one per plane, in plane order; all null when no copy was made).
  uint16_t emsHandle = 0;
  uint16_t emsFrameSegment = 0;
  std::array<platform::FarPtr, 4> gvramCopy{};
};

}  // namespace zovi::program
