#pragma once
// The MXR jukebox (int 52h): each operation is one call with AH the function number; no
// other register is set and nothing is read back. MxrIdle raises the DOS idle interrupt
// (int 28h), from which MXR does its work.
#include "platform/platform.h"

namespace zovi::platform {

void MxrPrevSong(Platform& p);     // 00h
void MxrNextSong(Platform& p);     // 01h
void MxrNoPdx(Platform& p);        // 06h
void MxrLoadPdx(Platform& p);      // 07h
void MxrToggleOrder(Platform& p);  // 0Ah
void MxrIdle(Platform& p);         // int 28h

}  // namespace zovi::platform
