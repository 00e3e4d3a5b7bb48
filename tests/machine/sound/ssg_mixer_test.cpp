// SSG tones and the sound system's mixing, resampling and timekeeping.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/sound/sound_system.h"
#include "machine/sound/ssg.h"
#include "opm_test_util.h"

namespace zovi::sound {
namespace {

using testing::Cents;
using testing::Db;
using testing::KeyBit;
using testing::MeasureFrequency;
using testing::Peak;
using testing::SinePatch;

std::vector<int32_t> RenderSsg(Ssg& ssg, int frames) {
  std::vector<int32_t> l(frames, 0), r(frames, 0);
  ssg.Render(l.data(), r.data(), frames);
  EXPECT_EQ(l, r);
  return l;
}

TEST(Ssg, ToneFrequencyAndPeriod) {
  Ssg ssg;
  ssg.SetVolume(0, 15);
  ssg.SetTone(0, 440.0);
  EXPECT_NEAR(Cents(MeasureFrequency(RenderSsg(ssg, kNativeRate)), 440.0), 0.0, 1.0);
  // f = 1 996 800 / (16 TP): TP 284 = 439.4 Hz.
  ssg.SetPeriod(0, 284);
  EXPECT_NEAR(MeasureFrequency(RenderSsg(ssg, kNativeRate)), 1996800.0 / (16 * 284), 0.05);
}

TEST(Ssg, VolumeStepsAbout3DecibelsAndZeroIsSilent) {
  auto peak = [](int v) {
    Ssg ssg;
    ssg.SetVolume(1, v);
    ssg.SetTone(1, 1000.0);
    return Peak(RenderSsg(ssg, 1000));
  };
  const double full = peak(15);
  EXPECT_GT(full, 0);
  for (int v = 1; v < 15; ++v) EXPECT_NEAR(Db(peak(v) / full), -3.0 * (15 - v), 0.05) << v;
  EXPECT_EQ(peak(0), 0);
}

TEST(Ssg, ChannelsMixAndKeyOffSilences) {
  Ssg ssg;
  for (int ch = 0; ch < 3; ++ch) {
    ssg.SetVolume(ch, 15);
    ssg.SetTone(ch, 500.0);
  }
  EXPECT_EQ(Peak(RenderSsg(ssg, 200)), 3 * 8192);
  for (int ch = 0; ch < 3; ++ch) ssg.KeyOff(ch);
  EXPECT_EQ(Peak(RenderSsg(ssg, 200)), 0);
  ssg.SetTone(2, 0.0);
  EXPECT_FALSE(ssg.Sounding(2));
}

TEST(Ssg, OutputDoesNotDependOnHowTheRenderIsCut) {
  auto setUp = [](Ssg& ssg) {
    const double hz[3] = {440.0, 1234.5, 9876.0};
    for (int ch = 0; ch < 3; ++ch) {
      ssg.SetVolume(ch, 15 - 4 * ch);
      ssg.SetTone(ch, hz[ch]);
    }
  };
  Ssg whole, pieces;
  setUp(whole);
  setUp(pieces);
  const std::vector<int32_t> expected = RenderSsg(whole, 5000);
  std::vector<int32_t> got;
  for (int n = 1; got.size() < expected.size(); n = n % 13 + 1) {
    const int count = std::min<int>(n, static_cast<int>(expected.size() - got.size()));
    const std::vector<int32_t> part = RenderSsg(pieces, count);
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, expected);
  // Added onto what the buffers hold, on both sides alike.
  std::vector<int32_t> l(8, 100), r(8, -100);
  Ssg one;
  one.SetVolume(0, 15);
  one.SetTone(0, 1000.0);
  one.Render(l.data(), r.data(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(l[i], 100 + 8192) << i;
    EXPECT_EQ(r[i], -100 + 8192) << i;
  }
  // A tone too low to move the accumulator holds its level.
  Ssg still;
  still.SetVolume(0, 15);
  still.SetTone(0, 1e-9);
  EXPECT_EQ(RenderSsg(still, 3000), std::vector<int32_t>(3000, 8192));
}

// Keeps every frame it is given.
class CaptureSink : public AudioSink {
 public:
  void Write(const float* frames, size_t count) override {
    data.insert(data.end(), frames, frames + 2 * count);
  }
  std::vector<float> data;
  std::vector<float> Left() const {
    std::vector<float> l;
    for (size_t i = 0; i < data.size(); i += 2) l.push_back(data[i]);
    return l;
  }
};

void KeySine(SoundSystem& s, int ch, int kc) {
  SinePatch(s.opm(), ch, kc, 5);
  s.WriteOpm(0x08, static_cast<uint8_t>(KeyBit(0) | ch));
}

TEST(SoundSystem, RendersUpToTheStampedSample) {
  SoundSystem s(kNativeRate);
  s.SetFilter(OutputFilter::kNone);
  CaptureSink sink;
  s.SetSink(&sink);
  s.RenderTo(1000);
  EXPECT_EQ(s.Now(), 1000u);
  KeySine(s, 0, 0x48);  // key-on stamped at sample 1000
  s.RenderTo(2000);
  s.RenderTo(1500);  // not ahead: nothing
  EXPECT_EQ(s.Now(), 2000u);
  ASSERT_EQ(sink.data.size(), 4000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(sink.data[2 * i], 0.0f) << i;
  EXPECT_NE(sink.data[2 * 1010], 0.0f);
  // At the native rate and without the filters the frames are the chip's DAC output times the
  // FM path's gain (4096 / 8168) over 32 768.
  EXPECT_NEAR(*std::max_element(sink.data.begin(), sink.data.end()),
              OpmDac(8168) * (4096.0 / 8168) / 32768.0, 1e-6);
}

TEST(SoundSystem, ResamplesTo48kHzKeepingPitchAndLevel) {
  SoundSystem s(48000);
  s.SetFilter(OutputFilter::kNone);
  CaptureSink sink;
  s.SetSink(&sink);
  KeySine(s, 0, 0x48);  // 439.88 Hz
  s.RenderTo(kNativeRate);
  s.Flush();
  // 1 s in, 1 s out (plus nothing lost in the filter).
  EXPECT_NEAR(static_cast<double>(sink.data.size() / 2), 48000.0, 2.0);
  std::vector<int32_t> l;
  for (float v : sink.Left()) l.push_back(static_cast<int32_t>(std::lround(v * 32768)));
  const double f =
      48000.0 / 62500.0 * MeasureFrequency(std::vector<int32_t>(l.begin() + 2000, l.end() - 2000));
  EXPECT_NEAR(Cents(f, 439.88), 0.0, 1.0);
  EXPECT_NEAR(Peak(l, 2000, 40000), 4096, 15);
}

TEST(SoundSystem, ResamplingKeepsEachSideOnItsOwnSide) {
  std::vector<uint8_t> data(4000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (i / 8) % 2 ? 0x99 : 0x11;
  for (int pan : {1, 2}) {
    SoundSystem s(48000);
    CaptureSink sink;
    s.SetSink(&sink);
    s.pcm().Play(0, data.data(), data.size(), 4, 15, pan, true);
    s.RenderTo(kNativeRate / 2);
    s.Flush();
    float peak[2] = {0, 0};
    for (size_t i = 0; i < sink.data.size(); ++i)
      peak[i % 2] = std::max(peak[i % 2], std::abs(sink.data[i]));
    const int on = pan == 1 ? 0 : 1;
    EXPECT_GT(peak[on], 0.05f) << pan;
    EXPECT_EQ(peak[1 - on], 0.0f) << pan;
  }
}

TEST(SoundSystem, FmAndSsgShareThePathBesideThePcmAndOnlyTheSumIsLimited) {
  SoundSystem s(kNativeRate);
  s.SetFilter(OutputFilter::kNone);
  CaptureSink sink;
  s.SetSink(&sink);
  s.ssg().SetVolume(0, 15);
  s.ssg().SetTone(0, 300.0);             // 8192 on both sides for the first samples
  const uint8_t data[2] = {0x77, 0x77};  // first value 30, played as 28
  s.pcm().Play(0, data, 2, 4, 8, 1, false);
  s.RenderTo(4);
  EXPECT_FLOAT_EQ(sink.data[0], (8192 * 4096.0 / 8168 + 28 * 16 * 0.988) / 32768);
  EXPECT_FLOAT_EQ(sink.data[1], 8192 * 4096.0 / 8168 / 32768);
  // Four PCM channels at their loudest on each side, rising on the left and falling on the
  // right, go far past full scale: limited to it.
  SoundSystem t(kNativeRate);
  CaptureSink loud;
  t.SetSink(&loud);
  const std::vector<uint8_t> up(64, 0x77), down(64, 0xFF);
  for (int ch = 0; ch < 8; ++ch)
    t.pcm().Play(ch, (ch < 4 ? up : down).data(), 64, 4, 15, ch < 4 ? 1 : 2, false);
  t.RenderTo(200);
  EXPECT_EQ(*std::max_element(loud.data.begin(), loud.data.end()), 1.0f);
  EXPECT_EQ(*std::min_element(loud.data.begin(), loud.data.end()), -1.0f);
}

TEST(SoundSystem, TheX68000FiltersAreTheDefault) {
  // A level the SSG holds (a tone too low to move) is DC: the FM path's DC block takes it away,
  // while without the filters it stays at the path's gain.
  for (OutputFilter f : {OutputFilter::kX68000, OutputFilter::kNone}) {
    SoundSystem s(kNativeRate);
    if (f == OutputFilter::kNone) s.SetFilter(f);
    EXPECT_EQ(s.Filter(), f);
    CaptureSink sink;
    s.SetSink(&sink);
    s.ssg().SetVolume(0, 15);
    s.ssg().SetTone(0, 1e-9);
    s.RenderTo(kNativeRate);
    const float expected =
        f == OutputFilter::kNone ? static_cast<float>(8192 * 4096.0 / 8168 / 32768) : 0.0f;
    EXPECT_NEAR(sink.data.back(), expected, 1e-4);
  }
}

TEST(SoundSystem, ListenersGainStepsInDecibels) {
  auto peak = [](double db) {
    SoundSystem s(kNativeRate);
    s.SetFilter(OutputFilter::kNone);
    CaptureSink sink;
    s.SetSink(&sink);
    s.SetGainDb(db);
    KeySine(s, 0, 0x48);
    s.RenderTo(4000);
    return Db(*std::max_element(sink.data.begin(), sink.data.end()) / (4096 / 32768.0));
  };
  // Whole decibels, and steps of the driver's 0.75 dB (8 and 40 of them).
  for (double db : {-60.0, -30.0, -20.0, -6.0, -3.0, 0.0, 6.0})
    EXPECT_NEAR(peak(db), db, 0.01) << db;
}

// Bytes in use on the C heap (glibc), which soxr and the chips would grow if they allocated.
size_t HeapInUse() {
  return mallinfo2().uordblks;
}

TEST(SoundSystem, RenderingLongerUsesNoMoreMemory) {
  SoundSystem s(48000);
  NullSink sink;
  s.SetSink(&sink);
  std::vector<uint8_t> sample(20000, 0x17);
  for (int ch = 0; ch < 8; ++ch) KeySine(s, ch, 0x30 + 4 * ch);
  auto keyPcm = [&] {
    for (int ch = 0; ch < 8; ++ch)
      s.pcm().Play(ch, sample.data(), sample.size(), ch % 5, 8, 3, ch & 1);
  };
  keyPcm();
  s.RenderTo(kNativeRate);  // 1 s: every buffer has been touched
  const size_t after1s = HeapInUse();
#if defined(__SANITIZE_ADDRESS__)
  const uint64_t seconds = 30;  // the sanitizers' allocator does not report mallinfo
#else
  const uint64_t seconds = 600;
#endif
  for (uint64_t t = 2; t <= seconds; ++t) {
    if (t % 2 == 0) keyPcm();
    s.RenderTo(t * kNativeRate);
  }
  EXPECT_EQ(HeapInUse(), after1s);
  EXPECT_NEAR(static_cast<double>(sink.Frames()), 48000.0 * seconds, 2000);
}

}  // namespace
}  // namespace zovi::sound
