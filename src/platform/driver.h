#pragma once
// The sound driver behind int F1h, one service per call. Far pointers are the driver's own
// memory unless said otherwise; the control block and channel work are read and written in
// place with the far memory operations.
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

// AH major, AL minor (2.06: 0206h); -1 when no "mxdrv" is at offset 0100h of the int F1h
// vector's segment.
int DriverGetVersion(Platform& p);
// 0 accepted, -1 refused (too short, no title terminator, offsets outside the data).
int DriverSendMdx(Platform& p, FarPtr data, uint16_t bytes);
void DriverSendPdxSample(Platform& p, uint8_t number, bool correction, FarPtr data, uint16_t bytes);
// A byte of ADPCM codes that plays as silence, for the part of a sample a bank does not hold.
// No MSM6258 code leaves the signal as it is: code 0 adds an eighth of the step and code 8
// takes it away, and both shrink the step. So 80h (low nibble first: 0, then 8) swings by
// one small step and back, holding the level, and from a sample's start (signal 0, step 16)
// it swings between 0 and 2, below the 10-bit DAC's lowest bit. 00h would climb to full
// scale, 88h fall to it.
inline constexpr uint8_t kAdpcmSilence = 0x80;
void DriverPlay(Platform& p);
void DriverStop(Platform& p);
void DriverPause(Platform& p);
void DriverResume(Platform& p);
FarPtr DriverGetTitle(Platform& p);    // ends at CR or LF
FarPtr DriverGetPdxName(Platform& p);  // 00h-terminated
void DriverFadeOut(Platform& p);
void DriverClearPcm(Platform& p);
void DriverGetInfo(Platform& p, FarPtr buffer32);  // byte 5 bit 0: PCM loadable
FarPtr DriverGetControlBlock(Platform& p);
// Fills the 8 bytes at `buffer` with the devices of parts A..H and returns DS:BX (= buffer).
FarPtr DriverGetPartDevices(Platform& p, FarPtr buffer);
void DriverClearDevicePreset(Platform& p, FarPtr zeros8);
// Returns the driver's 32 x 8-byte name table; `highest` gets the highest device number.
FarPtr DriverGetDeviceTypes(Platform& p, FarPtr buffer256, uint8_t* highest);
void DriverSetPartDevices(Platform& p, FarPtr devices8);
void DriverInitDevices(Platform& p);
void DriverGetHooks(Platform& p, FarPtr* first, FarPtr* second);
void DriverSetHooks(Platform& p, FarPtr first, FarPtr second);
FarPtr DriverGetChannelWork(Platform& p, uint16_t* recordSize);
uint16_t DriverGetStatus(Platform& p);   // bit 14 not playing, bit 13 paused
uint8_t DriverGetEndState(Platform& p);  // BH: non-zero at the song's end
uint16_t DriverGetBufferCount(Platform& p);
void DriverEndNotice(Platform& p);

}  // namespace zovi::platform
