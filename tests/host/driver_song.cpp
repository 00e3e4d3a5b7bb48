/*
 * Builds a one-track song in memory, copies it into the machine and has the driver load and start
 * it through int F1h. The block must be in place before AH=02h names it by DS:BX and CX, and the
 * start, AH=04h, comes last.
 */
#include "driver_song.h"

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/registers.h"
#include "support/mdx_builder.h"

namespace zovi::host::testing {
namespace {

constexpr machine::FarPtr kSongAt{0x2000, 0};

machine::Regs F1(machine::Machine& m, uint8_t ah, machine::Regs r = {}) {
  r.set_ah(ah);
  m.Interrupt(0xF1, r);
  m.Service();
  return r;
}

}  // namespace

bool PlayInDriver(machine::Machine& m, const std::string& title, const std::string& pdx) {
  zovi::testing::MdxSong song;
  song.title = title;
  song.pdx = pdx;
  song.tracks[0] = std::vector<uint8_t>(8, 0x7F);  // rests of 128 ticks
  // The eight rests make 1024 ticks, then F1h 00h ends the track.
  song.tracks[0].insert(song.tracks[0].end(), {0xF1, 0x00});
  const std::string mdx = zovi::testing::BuildMdx(song);
  m.memory().WriteBlock(kSongAt, reinterpret_cast<const uint8_t*>(mdx.data()), mdx.size());
  machine::Regs send;
  send.ds = kSongAt.seg;
  send.bx = kSongAt.off;
  send.cx = uint16_t(mdx.size());
  // Carry set means the song was refused, so nothing is started.
  if (F1(m, 0x02, send).carry) return false;
  F1(m, 0x04);
  return m.driver().StatusWord() == machine::mxdrv::kStatusPlaying;
}

}  // namespace zovi::host::testing
