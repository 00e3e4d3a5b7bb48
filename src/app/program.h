#pragma once
// The one program instance: every program-wide record, held together with the handle on
// the platform. Each subsystem's operations take this instance; nothing else is global.
#include <cstdint>

#include "app/run_flags.h"
#include "app/startup_state.h"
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
};

}  // namespace zovi::app
