#pragma once
// Expanded memory (int 67h, LIM EMS 4.0). Every operation is one call of the manager and
// returns its status byte (AH) widened to 16 bits: 0 success, anything else a failure.
// Output values are meaningful only when the status is 0.
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

constexpr uint16_t EMS_NOT_INSTALLED = 0xFFFF;

// Presence test ("EMMXXXX0" at 000Ah of the int 67h vector's segment, read through int 21h
// AX=3567h), then AH=40h. EMS_NOT_INSTALLED when no manager is there; it is not called then.
uint16_t EmsCheck(Platform& p);
// AH=41h: the page frame segment.
uint16_t EmsGetPageFrame(Platform& p, uint16_t& segment);
// AH=43h: `pages` logical pages of 16 KB under a new handle.
uint16_t EmsAllocate(Platform& p, uint16_t pages, uint16_t& handle);
// AH=44h: logical page `logical` of `handle` into physical page `physical` of the frame.
uint16_t EmsMapPage(Platform& p, uint16_t handle, uint8_t physical, uint16_t logical);
// AH=45h.
uint16_t EmsFree(Platform& p, uint16_t handle);
// AH=46h: the version byte, packed decimal (40h = 4.0, 32h = 3.2).
uint16_t EmsGetVersion(Platform& p, uint16_t& version);
// AH=47h: the manager keeps the page frame's mapping for `handle`.
uint16_t EmsSavePageMap(Platform& p, uint16_t handle);
// AH=48h: the mapping saved for `handle` comes back.
uint16_t EmsRestorePageMap(Platform& p, uint16_t handle);
// AX=5301h: names `handle` with the 8 bytes at `name`.
uint16_t EmsSetHandleName(Platform& p, uint16_t handle, const char* name);

}  // namespace zovi::platform
