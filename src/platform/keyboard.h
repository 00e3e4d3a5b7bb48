#pragma once
// Keyboard BIOS operations (int 18h). Key words are AH scan code, AL character.
#include <cstdint>

#include "platform/platform.h"

namespace zovi::platform {

// Shift byte bits, as KbdShiftState returns them and 0000:053Ah holds them.
constexpr uint8_t KS_SHIFT = 0x01;
constexpr uint8_t KS_CAPS = 0x02;
constexpr uint8_t KS_KANA = 0x04;
constexpr uint8_t KS_GRPH = 0x08;
constexpr uint8_t KS_CTRL = 0x10;

// AH=00h: waits for a key (the machine plays on meanwhile) and returns it.
uint16_t KbdWaitKey(Platform& p);
// AH=05h: the next key, removed, or 0 when none waits.
uint16_t KbdPollKey(Platform& p);
// AH=02h: the shift byte.
uint8_t KbdShiftState(Platform& p);
// AH=03h: drops the waiting keys.
void KbdReset(Platform& p);

}  // namespace zovi::platform
