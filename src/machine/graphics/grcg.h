#pragma once
// GRCG (graphic charger): applies tile colours to CPU accesses of the plane windows.
//
//   port 7Ch (write)  mode register; writing it also points the tile rotation at tile 0
//     bit 7    1 = on: plane window accesses go through the GRCG; 0 = plain memory
//     bit 6    0 = TDW (tile data write), 1 = RMW (read-modify-write)
//     bits 5-4 unused
//     bit 3    1 = intensity plane not written
//     bit 2    1 = green plane not written
//     bit 1    1 = red plane not written
//     bit 0    1 = blue plane not written
//   port 7Eh (write)  tile registers 0 (blue), 1 (red), 2 (green), 3 (intensity) in rotation
//
// With the GRCG on, an access at offset o of any plane window acts on offset o of every
// enabled plane p:
//   byte write of D   TDW: plane p <- tile p (D ignored)
//                     RMW: plane p <- (old AND NOT D) OR (tile p AND D)
//   byte read         TDW: tile compare, a bit is 1 where every enabled plane equals its tile
//                     RMW: plain read of the addressed plane
#include <array>
#include <cstdint>

namespace zovi::machine {

class Grcg {
 public:
  static constexpr uint8_t kOn = 0x80;
  static constexpr uint8_t kRmw = 0x40;

  void WriteMode(uint8_t v) {
    mode_ = v;
    nextTile_ = 0;
  }
  void WriteTile(uint8_t v) {
    tile_[nextTile_] = v;
    nextTile_ = (nextTile_ + 1) & 3;
  }

  uint8_t mode() const { return mode_; }
  uint8_t tile(int plane) const { return tile_[plane & 3]; }
  bool on() const { return mode_ & kOn; }
  bool rmw() const { return mode_ & kRmw; }
  bool PlaneEnabled(int plane) const { return !(mode_ & (1 << plane)); }

  // The new content of an enabled plane's byte after a write of `data` over `old`.
  uint8_t Written(int plane, uint8_t old, uint8_t data) const;
  // TDW read: the tile compare of the four plane bytes at one offset.
  uint8_t Compare(const std::array<uint8_t, 4>& planes) const;

 private:
  uint8_t mode_ = 0;
  std::array<uint8_t, 4> tile_{};
  int nextTile_ = 0;
};

}  // namespace zovi::machine
