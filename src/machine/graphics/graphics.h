#pragma once
// Graphics hardware: the four planes, the GRCG, the analog palette, the display and
// drawing banks and the display switch.
//
//   plane      window   palette bit
//   blue       A800h    1
//   red        B000h    2
//   green      B800h    4
//   intensity  E000h    8
//
// 640 x 400 dots, 80 bytes a line, 32000 bytes a plane in a 32 KB window; dot (x, y) is
// bit 7 - x mod 8 of byte 80y + x div 8. A dot shows palette entry B + 2R + 4G + 8I.
//
// Ports:
//   6Ah        palette mode (palette.h)
//   7Ch, 7Eh   GRCG mode and tiles (grcg.h)
//   A4h        bit 0: bank displayed
//   A6h        bit 0: bank the CPU reaches through the plane windows (drawing bank)
//   A8h-AEh    palette index and levels (palette.h)
//
// Banks: the memory windows always hold the drawing bank; the other bank's planes are kept
// here in a side buffer. A change of the drawing bank swaps the windows with the side
// buffer, so both banks keep their content and DisplayPlane() hands out whichever of the
// two holds the displayed bank.
//
// Accesses made by the program through the platform go through Read8/Write8 (and the word
// forms), which apply the GRCG to the plane windows and are plain memory elsewhere.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/far_ptr.h"
#include "machine/graphics/grcg.h"
#include "machine/graphics/palette.h"

namespace zovi::machine {

class Memory;
class Ports;

class Graphics {
 public:
  static constexpr uint32_t kWindowBytes = 0x8000;

  Graphics(Memory& memory, Ports& ports);

  // CPU access at any address; plane windows go through the GRCG.
  uint8_t Read8(FarPtr at) const;
  void Write8(FarPtr at, uint8_t v);
  uint16_t Read16(FarPtr at) const;  // low byte from `at`, high byte from `at + 1`
  void Write16(FarPtr at, uint16_t v);

  // Display switch (int 18h AH=40h / 41h) and display mode (AH=42h CH).
  bool Shown() const { return shown_; }
  void SetShown(bool on) { shown_ = on; }
  uint8_t displayMode() const { return displayMode_; }
  void SetDisplayMode(uint8_t ch);

  // For the compositor: the 32000-byte planes of the displayed bank.
  const uint8_t* DisplayPlane(int plane) const;
  // 0x00RRGGBB of analog palette entry `index` (0-15).
  uint32_t PaletteRgb(int index) const { return palette_.Rgb(index); }

  const Grcg& grcg() const { return grcg_; }
  const Palette& palette() const { return palette_; }
  int displayBank() const { return displayBank_; }
  int drawBank() const { return drawBank_; }
  // Requests the hardware model does not carry out, for diagnosis.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  // Plane (0-3) whose window holds linear address `linear`, or -1.
  static int PlaneAt(uint32_t linear);
  uint8_t* Window(int plane) const;
  void WireGrcg(Ports& ports);
  void WirePalette(Ports& ports);
  void WireBanks(Ports& ports);
  void SelectDrawBank(int bank);

  Memory& memory_;
  Grcg grcg_;
  Palette palette_;
  bool shown_ = false;
  uint8_t displayMode_ = 0xC0;
  int displayBank_ = 0;
  int drawBank_ = 0;
  std::array<std::array<uint8_t, kWindowBytes>, 4> hiddenBank_{};
  std::vector<std::string> notes_;
};

}  // namespace zovi::machine
