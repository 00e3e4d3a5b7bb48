// The PCM tracks' key-ons: sample number with detune and bank, rate, pan and the PCM8 volume,
// in single ADPCM mode and in PCM8 mode.
#include "driver_fixture.h"

namespace zovi::machine::mxdrv::test {
namespace {

struct KeyOn {
  int ch, sample, rate, volume, pan;
  bool operator==(const KeyOn&) const = default;
};

void PrintTo(const KeyOn& k, std::ostream* os) {
  *os << "ch " << k.ch << " sample " << k.sample << " rate " << k.rate << " volume " << k.volume
      << " pan " << k.pan;
}

// The first key-on of `data` on PCM track `track` (8 = P, 9.. = Q..), in a 16-track song
// with PCM8 on when `pcm8`, with the fade offset `attenuation`.
KeyOn FirstKeyOn(const Bytes& data, bool pcm8 = false, int track = 8, int attenuation = 0) {
  SongBuilder s;
  if (pcm8) {
    s.trackCount = 16;
    s.tracks[0] = {0xE8, 0xF1, 0x00};
  }
  s.tracks[size_t(track)] = data;
  s.tracks[size_t(track)].insert(s.tracks[size_t(track)].end(), {0x0F, 0xF1, 0x00});
  SequencerRig rig;
  rig.live.attenuation = attenuation;
  rig.Play(s);
  if (rig.pcm.empty()) return {-1, -1, -1, -1, -1};
  const SequencerRig::PcmOn& k = rig.pcm.front();
  return {k.ch, k.sample, k.rate, k.volume, k.pan};
}

TEST(SequencerPcm, KeyOnCarriesSampleRateVolumeAndPan) {
  struct Case {
    Bytes data;
    bool pcm8;
    int track;
    KeyOn expect;
  };
  const Case cases[] = {
      // Play start: rate 4, v8 = PCM8 volume 8, both sides.
      {{0x83, 0x00}, false, 8, {0, 3, 4, 8, 3}},
      {{0xED, 0x00, 0x83, 0x00}, false, 8, {0, 3, 0, 8, 3}},
      {{0xED, 0x03, 0x83, 0x00}, false, 8, {0, 3, 3, 8, 3}},
      {{0xED, 0x0A, 0x83, 0x00}, false, 8, {0, 3, 2, 8, 3}},  // modulo 8
      {{0xED, 0x06, 0x83, 0x00}, false, 8, {0, 3, 4, 8, 3}},  // 5..7 play as 4 alone
      {{0xFC, 0x01, 0x83, 0x00}, false, 8, {0, 3, 4, 8, 1}},
      {{0xFC, 0x02, 0x83, 0x00}, false, 8, {0, 3, 4, 8, 2}},
      {{0xFB, 0x0F, 0x83, 0x00}, false, 8, {0, 3, 4, 15, 3}},
      {{0xFB, 0x00, 0x83, 0x00}, false, 8, {0, 3, 4, 0, 3}},
      // Detune moves to a neighbouring sample from +59 and -6 units.
      {{0xF3, 0x00, 0x3A, 0x83, 0x00}, false, 8, {0, 3, 4, 8, 3}},
      {{0xF3, 0x00, 0x3B, 0x83, 0x00}, false, 8, {0, 4, 4, 8, 3}},
      {{0xF3, 0xFF, 0xFB, 0x83, 0x00}, false, 8, {0, 3, 4, 8, 3}},
      {{0xF3, 0xFF, 0xFA, 0x83, 0x00}, false, 8, {0, 2, 4, 8, 3}},
      // The bank counts only in PCM8 mode: 96 samples a bank.
      {{0xFD, 0x02, 0x83, 0x00}, false, 8, {0, 3, 4, 8, 3}},
      {{0xFD, 0x02, 0x83, 0x00}, true, 8, {0, 195, 4, 8, 3}},
      {{0xED, 0x05, 0x83, 0x00}, true, 8, {0, 3, 5, 8, 3}},
      {{0xED, 0x06, 0x83, 0x00}, true, 8, {0, 3, 6, 8, 3}},
      {{0xED, 0x07, 0x83, 0x00}, true, 8, {0, 3, 7, 8, 3}},
      {{0xFB, 0x0F, 0xFC, 0x01, 0x85, 0x00}, true, 9, {1, 5, 4, 15, 1}},  // track Q
      {{0xFD, 0x01, 0x85, 0x00}, true, 15, {7, 101, 4, 8, 3}},            // track W
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstKeyOn(c.data, c.pcm8, c.track), c.expect) << "case " << &c - cases;
}

TEST(SequencerPcm, AttenuationMapsOntoThePcm8VolumeTable) {
  // Attenuation 0..42 (direct volume 80h + a) to PCM8 volumes 15..0; 43 and more are silent.
  constexpr int kVolume[43] = {15, 15, 15, 14, 14, 14, 13, 13, 13, 12, 12, 11, 11, 11, 10,
                               10, 10, 9,  9,  8,  8,  8,  7,  7,  7,  6,  6,  5,  5,  5,
                               4,  4,  4,  3,  3,  2,  2,  2,  1,  1,  1,  0,  0};
  for (int a = 0; a < 43; ++a)
    EXPECT_EQ(FirstKeyOn({0xFB, uint8_t(0x80 + a), 0x83, 0x00}).volume, kVolume[a]) << a;
  EXPECT_EQ(FirstKeyOn({0xFB, 0x80 + 43, 0x83, 0x00}).volume, -1);
  EXPECT_EQ(FirstKeyOn({0xFB, 0xFF, 0x83, 0x00}).volume, -1);
  // The fade offset adds to it: v15 (2) + 5 = 7.
  EXPECT_EQ(FirstKeyOn({0xFB, 0x0F, 0x83, 0x00}, true, 8, 5).volume, 13);
  EXPECT_EQ(FirstKeyOn({0xFB, 0x0F, 0x83, 0x00}, false, 8, 41).volume, -1);
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test
