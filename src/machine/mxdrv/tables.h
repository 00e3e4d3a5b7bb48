#pragma once
// Constant tables of the MDX sequencer.
#include <array>
#include <cstdint>

namespace zovi::machine::mxdrv {

// Note index n (0 = o0 D#) to the OPM key code: octave n / 12 in the high nibble, and the
// chip's note code for n mod 12 in the low nibble (codes 3, 7, 11 and 15 do not exist).
inline constexpr std::array<uint8_t, 12> kKeyCodeNote = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

constexpr uint8_t KeyCode(int n) {
  return uint8_t((n / 12) << 4 | kKeyCodeNote[n % 12]);
}

// MML volume v0..v15 to carrier attenuation in TL steps.
inline constexpr std::array<uint8_t, 16> kVolumeAttenuation = {
    0x2A, 0x28, 0x25, 0x22, 0x20, 0x1D, 0x1A, 0x18, 0x15, 0x12, 0x10, 0x0D, 0x0A, 0x08, 0x05, 0x02};

// Attenuation 0..42 to PCM8 volume 15..0 (three steps of 0.75 dB a volume, in the pattern
// 3,3,3,2 so that v0..v15 land on volumes 0..15).
inline constexpr std::array<uint8_t, 43> kPcm8Volume = {
    15, 15, 15, 14, 14, 14, 13, 13, 13, 12, 12, 11, 11, 11, 10, 10, 10, 9, 9, 8, 8, 8,
    7,  7,  7,  6,  6,  5,  5,  5,  4,  4,  4,  3,  3,  2,  2,  2,  1,  1, 1, 0, 0};

// Carrier operators per algorithm, bit 0 M1, 1 M2, 2 C1, 3 C2 (register order).
inline constexpr std::array<uint8_t, 8> kCarriers = {0x08, 0x08, 0x08, 0x08,
                                                     0x0C, 0x0E, 0x0E, 0x0F};

// Highest pitch in 1/64 semitones: note 95, fraction 63.
inline constexpr int kMaxPitch = 0x17FF;

}  // namespace zovi::machine::mxdrv
