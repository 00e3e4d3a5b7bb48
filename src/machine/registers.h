/*
 * Carries 16-bit register values, with byte accessors that view or replace half of a word and
 * helpers that pair a segment with an offset. The words are the only storage, so a change to ax
 * shows at once in ah() and al().
 */
#pragma once
// The register record passed to and from software interrupts and far calls.
#include <cstdint>

#include "machine/far_ptr.h"

namespace zovi::machine {

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0, ss = 0;
  bool carry = false;

  uint8_t ah() const { return ax >> 8; }
  uint8_t al() const { return ax & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  uint8_t ch() const { return cx >> 8; }
  uint8_t cl() const { return cx & 0xFF; }
  uint8_t dh() const { return dx >> 8; }
  uint8_t dl() const { return dx & 0xFF; }
  // The other half is kept: with ax = 1234h, set_ah(0x4C) gives 4C34h.
  void set_ah(uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
  void set_al(uint8_t v) { ax = (ax & 0xFF00) | v; }
  void set_bh(uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
  void set_bl(uint8_t v) { bx = (bx & 0xFF00) | v; }
  void set_ch(uint8_t v) { cx = (cx & 0x00FF) | (v << 8); }
  void set_cl(uint8_t v) { cx = (cx & 0xFF00) | v; }
  void set_dh(uint8_t v) { dx = (dx & 0x00FF) | (v << 8); }
  void set_dl(uint8_t v) { dx = (dx & 0xFF00) | v; }

  // Built from the current values, so a later register change does not move the pointer.
  FarPtr ds_bx() const { return FarPtr{ds, bx}; }
  FarPtr es_cx() const { return FarPtr{es, cx}; }
  FarPtr ds_dx() const { return FarPtr{ds, dx}; }
  FarPtr es_bx() const { return FarPtr{es, bx}; }
  FarPtr ss_bp() const { return FarPtr{ss, bp}; }
};

}  // namespace zovi::machine
