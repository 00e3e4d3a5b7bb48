#pragma once
// The one program instance: every program-wide record, held together with the handle on
// the platform. Each subsystem's operations take this instance; nothing else is global.
#include <array>
#include <cstdint>

#include "app/run_flags.h"
#include "app/startup_state.h"
#include "browser/file_list.h"
#include "browser/random.h"
#include "platform/platform.h"

namespace zovi::app {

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
  browser::FileList fileList;
  char leftDirPath[browser::kLeftDirPathSize] = "\\";
  // The pseudo-random generator of the random song pick, seeded at start-up.
  browser::RandomGenerator randomGenerator;

  // Disk errors: FFh once the critical-error handler has reported one, until a reader clears it.
  uint8_t critErrorSeen = 0;

  // Graphics VRAM kept for the run: the EMS handle and page frame, or four blocks of main
  // memory (one per plane, in plane order; all null when no copy was made).
  uint16_t emsHandle = 0;
  uint16_t emsFrameSegment = 0;
  std::array<platform::FarPtr, 4> gvramCopy{};
};

}  // namespace zovi::app
