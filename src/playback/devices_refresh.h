#pragma once
// The program's copy of the driver's devices, and song restarts.
#include "app/program.h"

namespace zovi::playback {

// Reads the part devices and the device type names from the driver, then re-derives the
// part mask (a part muted before reads device 0 and so stays muted).
void RefreshDevices(app::Program& p);
// The driver's own device initialisation, re-read, and every PCM part on again.
void ResetDevices(app::Program& p);
void RestartSong(app::Program& p);

}  // namespace zovi::playback
