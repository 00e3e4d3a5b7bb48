#pragma once
// The program's copy of the driver's devices, and song restarts.
#include "program/program.h"

namespace zovi::playback {

// Reads the part devices and the device type names from the driver, then re-derives the
// part mask (a part muted before reads device 0 and so stays muted).
void RefreshDevices(program::Program& p);
// The driver's own device initialisation, re-read, and every PCM part on again.
void ResetDevices(program::Program& p);
void RestartSong(program::Program& p);

}  // namespace zovi::playback
