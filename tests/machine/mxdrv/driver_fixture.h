#pragma once
// A machine with the driver, songs built in code, and a recorder of what the driver writes;
// and the sequencer alone on a logging bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/mdx_file.h"
#include "machine/mxdrv/resident_image.h"
#include "machine/sound/sound_system.h"

namespace zovi::machine::mxdrv::test {

using Bytes = std::vector<uint8_t>;

// An MDX file: title, no PDX, offset table, tracks (each defaults to F1h 00h), voices.
struct SongBuilder {
  std::array<Bytes, 16> tracks;
  int trackCount = 9;
  Bytes voices;
  std::string title = "Test song";
  std::string pdx;

  Bytes Build() const {
    Bytes out(title.begin(), title.end());
    out.insert(out.end(), {0x0D, 0x0A, 0x1A});
    out.insert(out.end(), pdx.begin(), pdx.end());
    out.push_back(0);
    Bytes body(size_t(2 + 2 * trackCount), 0);
    auto put = [&](int slot, size_t value) {
      body[size_t(2 * slot)] = uint8_t(value >> 8);
      body[size_t(2 * slot + 1)] = uint8_t(value);
    };
    for (int t = 0; t < trackCount; ++t) {
      put(t + 1, body.size());
      const Bytes& data = tracks[size_t(t)].empty() ? Bytes{0xF1, 0x00} : tracks[size_t(t)];
      body.insert(body.end(), data.begin(), data.end());
    }
    put(0, body.size());
    body.insert(body.end(), voices.begin(), voices.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

// Voice `id`: algorithm `con`, all four slots keyed, every TL `tl`.
inline Bytes Voice(uint8_t id, uint8_t con = 7, uint8_t tl = 0) {
  Bytes v(27, 0);
  v[0] = id;
  v[1] = con;
  v[2] = 0x0F;
  for (int k = 0; k < 4; ++k) {
    v[size_t(3 + k)] = 0x01;   // MUL 1
    v[size_t(7 + k)] = tl;     // TL
    v[size_t(11 + k)] = 0x1F;  // AR 31
    v[size_t(23 + k)] = 0x0F;  // RR 15
  }
  return v;
}

// Voice `id` of algorithm `con` with its own TLs for M1, M2, C1, C2 (register order).
inline Bytes Voice(uint8_t id, uint8_t con, std::array<uint8_t, 4> tl) {
  Bytes v = Voice(id, con);
  for (int k = 0; k < 4; ++k) v[size_t(7 + k)] = tl[size_t(k)];
  return v;
}

// Track A: voice 1 (`voice`) selected, then `data`.
inline SongBuilder FmSong(const Bytes& data, const Bytes& voice = Voice(1)) {
  SongBuilder s;
  s.tracks[0] = {0xFD, 0x01};
  s.tracks[0].insert(s.tracks[0].end(), data.begin(), data.end());
  s.voices = voice;
  return s;
}

struct OpmWrite {
  uint32_t tick;
  uint8_t reg, value;
};

// The OPM writes of a song, stamped with the tick they were made in (tick 0 is the first).
struct OpmLog {
  std::vector<OpmWrite> writes;

  // Ticks in which channel `ch` was keyed on (08h with slot bits).
  std::vector<uint32_t> KeyOns(int ch) const {
    std::vector<uint32_t> out;
    for (const OpmWrite& w : writes)
      if (w.reg == 0x08 && (w.value & 7) == ch && (w.value & 0x78)) out.push_back(w.tick);
    return out;
  }
  std::vector<uint32_t> KeyOffs(int ch) const {
    std::vector<uint32_t> out;
    for (const OpmWrite& w : writes)
      if (w.reg == 0x08 && w.value == ch) out.push_back(w.tick);
    return out;
  }
  // The last value written to `reg` up to and including tick `tick`.
  int ValueAt(uint8_t reg, uint32_t tick) const {
    int v = -1;
    for (const OpmWrite& w : writes)
      if (w.reg == reg && w.tick <= tick) v = w.value;
    return v;
  }
  // The TL of operator k (0 M1, 1 M2, 2 C1, 3 C2) of channel `ch` at `tick`.
  int Tl(int ch, int k, uint32_t tick) const { return ValueAt(uint8_t(0x60 + 8 * k + ch), tick); }
  // The pitch of channel `ch` at `tick` in 1/64 semitones, read back from KC and KF: the
  // chip's note codes 0 1 2 4 5 6 8 9 10 12 13 14 are semitones 0..11 (code - code / 4).
  int PitchAt(int ch, uint32_t tick) const {
    const int kc = ValueAt(uint8_t(0x28 + ch), tick), kf = ValueAt(uint8_t(0x30 + ch), tick);
    if (kc < 0 || kf < 0) return -1;
    const int code = kc & 15;
    return ((kc >> 4) * 12 + code - (code >> 2)) * 64 + (kf >> 2);
  }
  // The writes to the registers `regs` in order, as (register, value) pairs.
  std::vector<std::pair<int, int>> WritesTo(std::initializer_list<int> regs) const {
    std::vector<std::pair<int, int>> out;
    for (const OpmWrite& w : writes)
      if (std::find(regs.begin(), regs.end(), w.reg) != regs.end())
        out.emplace_back(w.reg, w.value);
    return out;
  }
};

class Recorder : public DriverObserver, public OpmLog {
 public:
  void OnOpmWrite(uint8_t reg, uint8_t value) override { writes.push_back({ticks, reg, value}); }
  void OnPcmKeyOn(int ch, int sample) override { pcm.push_back({ticks, ch, sample}); }
  void OnPlay() override {
    writes.clear();
    pcm.clear();
    tickSamples.clear();
    ticks = 0;
  }
  void OnTick(uint32_t, uint64_t sample) override {
    tickSamples.push_back(sample);
    ++ticks;
  }
  struct PcmOn {
    uint32_t tick;
    int ch, sample;
  };
  uint32_t ticks = 0;
  std::vector<PcmOn> pcm;
  std::vector<uint64_t> tickSamples;
};

// The sequencer alone on a bus that logs what it is told: OPM writes and PCM key-ons with
// every parameter. Play starts a song with no loop limit and runs tick 0; Run the ticks after.
class SequencerRig : public ChipBus, public OpmLog {
 public:
  struct PcmOn {
    uint32_t tick;
    int ch, sample, rate, volume, pan;
  };

  void WriteOpm(uint8_t reg, uint8_t value) override { writes.push_back({tick_, reg, value}); }
  void PcmKeyOn(int ch, int sample, int rate, int volume, int pan) override {
    pcm.push_back({tick_, ch, sample, rate, volume, pan});
  }
  void PcmKeyOff(int) override {}
  void SetPcm8(bool) override {}

  void Play(const SongBuilder& song) {
    const Bytes mdx = song.Build();
    const auto parsed = ParseMdx(mdx);
    ASSERT_TRUE(parsed.has_value());
    seq.SetLoopLimit(0, false);
    seq.Load(*parsed);
    seq.Start(live);
    writes.clear();
    pcm.clear();
    tick_ = 0;
    Run(1);
  }
  void Run(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      seq.Tick(live);
      ++tick_;
    }
  }
  uint32_t ticks() const { return tick_; }

  LiveControls live;
  Sequencer seq{*this};
  std::vector<PcmOn> pcm;

 private:
  uint32_t tick_ = 0;
};

class DriverTest : public ::testing::Test {
 protected:
  explicit DriverTest(MachineConfig config = {}) : m_(config) {
    m_.sound().SetOutputRate(62500);  // no resampling in tests
    m_.driver().SetObserver(&rec_);
  }

  // One int F1h call, then the machine's service, as every platform operation ends.
  Regs F1(uint8_t ah, uint8_t al = 0, Regs r = {}) {
    r.set_ah(ah);
    r.set_al(al);
    m_.Interrupt(0xF1, r);
    m_.Service();
    return r;
  }
  Regs WithDsBx(FarPtr at, uint16_t cx = 0) {
    Regs r;
    r.ds = at.seg;
    r.bx = at.off;
    r.cx = cx;
    return r;
  }
  uint16_t Status() { return F1(0x10, 0x00).bx; }
  uint8_t EndState() { return F1(0x10, 0x02).bh(); }
  Machine& m() { return m_; }
  Driver& driver() { return m_.driver(); }
  ControlBlock cb() { return ControlBlock(m_.memory()); }

  int Send(const Bytes& mdx) {
    m_.memory().WriteBlock(FarPtr{0x2000, 0}, mdx.data(), mdx.size());
    return F1(0x02, 0, WithDsBx(FarPtr{0x2000, 0}, uint16_t(mdx.size()))).carry ? -1 : 0;
  }
  void SendSample(uint8_t n, const Bytes& data) {
    m_.memory().WriteBlock(FarPtr{0x3000, 0}, data.data(), data.size());
    F1(0x03, n, WithDsBx(FarPtr{0x3000, 0}, uint16_t(data.size())));
  }
  // Sends and starts a song; tick 0 runs at once.
  void Play(const SongBuilder& song) {
    ASSERT_EQ(Send(song.Build()), 0);
    F1(0x04);
  }
  // Lets machine time pass until `n` more ticks of the song have run.
  void RunTicks(uint32_t n) {
    const uint32_t target = rec_.ticks + n;
    while (rec_.ticks < target) {
      m_.clock().Advance(16);
      m_.Service();
    }
  }

  Machine m_;
  Recorder rec_;
};

}  // namespace zovi::machine::mxdrv::test
