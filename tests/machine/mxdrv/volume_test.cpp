// Carrier levels: the volume commands on both scales, the carriers of each algorithm, the
// software volume LFO and the fade, read back from the TL registers the sequencer writes.
#include "driver_fixture.h"

namespace zovi::machine::mxdrv::test {
namespace {

// Track A: voice 1 of algorithm `con` with TLs `tl`, then `data`.
SongBuilder LevelSong(uint8_t con, std::array<uint8_t, 4> tl, const Bytes& data) {
  return FmSong(data, Voice(1, con, tl));
}

// Voice TLs M1, M2, C1, C2 that tell every operator apart.
constexpr std::array<uint8_t, 4> kTl = {0x11, 0x22, 0x10, 0x05};

struct LevelCase {
  Bytes data;  // after the voice selection
  uint8_t con;
  std::array<uint8_t, 4> tl;
  uint32_t tick;
  std::array<int, 4> expect;  // TL of M1, M2, C1, C2 at `tick`
};

TEST(SequencerLevels, VolumeCommandsSetTheCarrierTlsOfEachAlgorithm) {
  const LevelCase cases[] = {
      // v8 at play start: 15h on the lone carrier of algorithms 0-3.
      {{0xB6, 0x2F}, 0, kTl, 0, {0x11, 0x22, 0x10, 0x1A}},
      {{0xFB, 0x08, 0xB6, 0x2F}, 4, {0x30, 0x31, 0x00, 0x00}, 0, {0x30, 0x31, 0x15, 0x15}},
      {{0xFB, 0x08, 0xB6, 0x2F}, 4, kTl, 0, {0x11, 0x22, 0x25, 0x1A}},
      {{0xFB, 0x00, 0xB6, 0x2F}, 5, kTl, 0, {0x11, 0x4C, 0x3A, 0x2F}},
      {{0xFB, 0x8A, 0xB6, 0x2F}, 6, {0x11, 0x22, 0x10, 0x10}, 0, {0x11, 0x2C, 0x1A, 0x1A}},
      {{0xFB, 0x0F, 0xB6, 0x2F}, 7, kTl, 0, {0x13, 0x24, 0x12, 0x07}},
      // Voice TL plus attenuation saturates at 7Fh.
      {{0xFB, 0xF0, 0xB6, 0x2F}, 7, kTl, 0, {0x7F, 0x7F, 0x7F, 0x75}},
      {{0xFB, 0x0F, 0xFA, 0xFA, 0xFA, 0xB6, 0x2F}, 3, kTl, 0, {0x11, 0x22, 0x10, 0x0F}},  // v12
      {{0xFB, 0x00, 0xFA, 0xB6, 0x2F}, 2, kTl, 0, {0x11, 0x22, 0x10, 0x2F}},  // stays v0
      {{0xFB, 0x00, 0xF9, 0xB6, 0x2F}, 1, kTl, 0, {0x11, 0x22, 0x10, 0x2D}},  // v1
      {{0xFB, 0x0F, 0xF9, 0xB6, 0x2F}, 0, kTl, 0, {0x11, 0x22, 0x10, 0x07}},  // stays v15
      {{0xFB, 0x80, 0xFA, 0xB6, 0x2F}, 0, kTl, 0, {0x11, 0x22, 0x10, 0x06}},  // 1 step
      {{0xFB, 0xFF, 0xFA, 0xB6, 0x2F}, 0, kTl, 0, {0x11, 0x22, 0x10, 0x7F}},  // stays FFh
      {{0xFB, 0x81, 0xF9, 0xB6, 0x2F}, 0, kTl, 0, {0x11, 0x22, 0x10, 0x05}},  // 0 steps
      {{0xFB, 0x80, 0xF9, 0xB6, 0x2F}, 0, kTl, 0, {0x11, 0x22, 0x10, 0x05}},  // stays 80h
      // On FM a volume read during a rest reaches the carriers at once.
      {{0xB6, 0x2F, 0xFB, 0x0F, 0x2F}, 4, kTl, 47, {0x11, 0x22, 0x25, 0x1A}},
      {{0xB6, 0x2F, 0xFB, 0x0F, 0x2F}, 4, kTl, 48, {0x11, 0x22, 0x12, 0x07}},
  };
  for (const LevelCase& c : cases) {
    SequencerRig rig;
    Bytes data = c.data;
    data.insert(data.end(), {0xF1, 0x00});
    rig.Play(LevelSong(c.con, c.tl, data));
    rig.Run(c.tick);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(rig.Tl(0, k, c.tick), c.expect[size_t(k)])
          << "CON " << int(c.con) << " operator " << k << " case " << &c - cases;
  }
}

TEST(SequencerLevels, VolumesV0ToV15FollowTheDriversAttenuationTable) {
  constexpr uint8_t kAttenuation[16] = {0x2A, 0x28, 0x25, 0x22, 0x20, 0x1D, 0x1A, 0x18,
                                        0x15, 0x12, 0x10, 0x0D, 0x0A, 0x08, 0x05, 0x02};
  for (uint8_t v = 0; v < 16; ++v) {
    SequencerRig rig;
    rig.Play(LevelSong(0, kTl, {0xFB, v, 0xB6, 0x2F, 0xF1, 0x00}));
    EXPECT_EQ(rig.Tl(0, 3, 0), 0x05 + kAttenuation[v]) << "v" << int(v);
  }
}

struct LfoCase {
  Bytes data;
  std::vector<int> trace;  // attenuation added to the carrier on ticks 0, 1, 2, ...
};

TEST(SequencerLevels, VolumeLfoAddsItsShapeTickByTick) {
  // EBh w, period 4, amplitude 0100h (one TL step a tick), on v15 and voice TL 0 (TL 2).
  const LfoCase cases[] = {
      {{0xEB, 0x00, 0x00, 0x04, 0x01, 0x00}, {0, 1, 2, 3, 0, 1, 2, 3, 0}},     // saw
      {{0xEB, 0x01, 0x00, 0x04, 0x01, 0x00}, {0, 0, 0, 0, 1, 1, 1, 1, 0, 0}},  // square
      {{0xEB, 0x02, 0x00, 0x04, 0x01, 0x00}, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1}},  // triangle
      // A negative amplitude starts from -(A x P) = 4 steps and falls.
      {{0xEB, 0x00, 0x00, 0x04, 0xFF, 0x00}, {4, 3, 2, 1, 4, 3, 2, 1, 4}},
      // Off, then on again restarted.
      {{0xEB, 0x00, 0x00, 0x04, 0x01, 0x00, 0xB6, 0x01, 0xEB, 0x80, 0xB6, 0x01, 0xEB, 0x81},
       {0, 1, 0, 0, 0, 1, 2, 3, 0, 1}},
      // Random: the shared generator from seed 1234h, a new value every P = 2 ticks; the
      // high byte 170 of the third is past 127 and silences the carrier.
      {{0xEB, 0x03, 0x00, 0x02, 0x01, 0x00}, {0, 0, 52, 52, 115, 115, 125, 125}},
  };
  for (const LfoCase& c : cases) {
    SequencerRig rig;
    Bytes data = {0xFB, 0x0F};
    data.insert(data.end(), c.data.begin(), c.data.end());
    data.insert(data.end(), {0xB6, 0x2F, 0xF1, 0x00});
    rig.Play(LevelSong(0, {0, 0, 0, 0}, data));
    rig.Run(uint32_t(c.trace.size()));
    for (size_t t = 0; t < c.trace.size(); ++t)
      EXPECT_EQ(rig.Tl(0, 3, uint32_t(t)), 2 + c.trace[t])
          << "tick " << t << " case " << &c - cases;
  }
}

TEST(SequencerLevels, FadeRaisesEveryCarrierAndEndsTheSongAt127) {
  struct Checkpoint {
    uint32_t tick;
    int attenuation;
  };
  struct FadeCase {
    int from;
    int16_t speed;  // 0: started by E7h 01h 11h on tick 0
    std::vector<Checkpoint> at;
    uint32_t endTick;
  };
  const FadeCase cases[] = {
      {0, 0, {{9, 0}, {10, 1}, {19, 1}, {20, 2}, {620, 62}, {629, 62}}, 630},
      {55, -1, {{1, 56}, {2, 57}, {7, 62}}, 8},
  };
  for (const FadeCase& c : cases) {
    SequencerRig rig;
    Bytes data = {0xFB, 0x0F};
    if (c.speed == 0) data.insert(data.end(), {0xE7, 0x01, 0x11});
    data.insert(data.end(), {0xB6, 0xFF, 0xF1, 0xFF, 0xFB});
    rig.live.attenuation = c.from;
    rig.Play(LevelSong(4, {0x30, 0x30, 0, 0}, data));
    if (c.speed != 0) rig.seq.StartFade(c.speed);
    for (const Checkpoint& p : c.at) {
      rig.Run(p.tick + 1 - rig.ticks());
      EXPECT_EQ(rig.live.attenuation, p.attenuation) << "tick " << p.tick;
      EXPECT_EQ(rig.Tl(0, 2, p.tick), 2 + p.attenuation) << "tick " << p.tick;
      EXPECT_EQ(rig.Tl(0, 3, p.tick), 2 + p.attenuation) << "tick " << p.tick;
      EXPECT_EQ(rig.Tl(0, 0, p.tick), 0x30) << "tick " << p.tick;
      EXPECT_FALSE(rig.seq.Ended()) << "tick " << p.tick;
    }
    rig.Run(c.endTick + 1 - rig.ticks());
    EXPECT_EQ(rig.live.attenuation, 127);
    EXPECT_TRUE(rig.seq.Ended());
    EXPECT_EQ(rig.Tl(0, 2, c.endTick), 0x7F);
    EXPECT_EQ(rig.Tl(0, 3, c.endTick), 0x7F);
  }
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test
