// The sequencer as heard through int F1h: timing, repeats, gates, pitch, loops and fades.
#include "driver_fixture.h"

namespace zovi::machine::mxdrv::test {
namespace {

using ::testing::ElementsAre;

// Track A with voice 1 selected, then `notes`.
SongBuilder FmSong(Bytes notes) {
  SongBuilder s;
  Bytes a{0xFD, 0x01};
  a.insert(a.end(), notes.begin(), notes.end());
  s.tracks[0] = a;
  s.voices = Voice(1);
  return s;
}

TEST_F(DriverTest, NoteLengthsAreTimerBTicksOfSixteenTimes256MinusTempo) {
  // @t200: 896 samples a tick; then @t240: 256 samples a tick.
  Play(FmSong({0xB6, 0x2F, 0xFF, 0xF0, 0xB6, 0x03, 0xB6, 0x03, 0xF1, 0x00}));
  RunTicks(60);
  EXPECT_THAT(rec_.KeyOns(0), ElementsAre(0u, 48u, 52u));
  EXPECT_EQ(rec_.tickSamples[48] - rec_.tickSamples[47], 896u);
  EXPECT_EQ(rec_.tickSamples[50] - rec_.tickSamples[49], 256u);
  EXPECT_EQ(rec_.tickSamples[48], 48u * 896u);
}

TEST_F(DriverTest, RepeatsPlayTheirCountAndEscapeOnTheLastPass) {
  // F6 02 00, B6 2F, F4 00 03, C2 2F, F5 FF F6: B6, C2, B6.
  Play(FmSong(
      {0xF6, 0x02, 0x00, 0xB6, 0x2F, 0xF4, 0x00, 0x03, 0xC2, 0x2F, 0xF5, 0xFF, 0xF6, 0xF1, 0x00}));
  RunTicks(200);
  EXPECT_THAT(rec_.KeyOns(0), ElementsAre(0u, 48u, 96u));
  EXPECT_EQ(rec_.ValueAt(0x28, 0), 0x48);
  EXPECT_EQ(rec_.ValueAt(0x28, 48), 0x58);
  EXPECT_EQ(rec_.ValueAt(0x28, 96), 0x48);
  // Three counted passes of F6 03 then end.
  Play(FmSong({0xF6, 0x03, 0x00, 0xB6, 0x2F, 0xF5, 0xFF, 0xFB, 0xF1, 0x00}));
  RunTicks(200);
  EXPECT_THAT(rec_.KeyOns(0), ElementsAre(0u, 48u, 96u));
}

struct GateCase {
  uint8_t q;
  uint32_t keyOffTick;
};

TEST_F(DriverTest, GateTimeSetsTheKeyOffTick) {
  for (const GateCase c : {GateCase{0x08, 48}, GateCase{0x04, 24}, GateCase{0x01, 6},
                           GateCase{0xF6, 38}, GateCase{0xD1, 1}, GateCase{0xCE, 1}}) {
    Play(FmSong({0xF8, c.q, 0xB6, 0x2F, 0x2F, 0xF1, 0x00}));
    RunTicks(100);
    EXPECT_THAT(rec_.KeyOffs(0), ElementsAre(c.keyOffTick)) << "gate " << int(c.q);
  }
}

TEST_F(DriverTest, TiedNoteChangesPitchWithoutANewKeyOn) {
  Play(FmSong({0xF7, 0xB6, 0x2F, 0xC2, 0x2F, 0xF1, 0x00}));
  RunTicks(100);
  EXPECT_THAT(rec_.KeyOns(0), ElementsAre(0u));
  EXPECT_EQ(rec_.ValueAt(0x28, 48), 0x58);
  EXPECT_THAT(rec_.KeyOffs(0), ElementsAre(96u));
}

TEST_F(DriverTest, DetuneAndPortamentoMoveThePitchInSixtyFourthsOfASemitone) {
  // +64 units = one semitone: A4 becomes A#4 (KC 49h), fraction 5 from the clock correction.
  Play(FmSong({0xF3, 0x00, 0x40, 0xB6, 0x2F, 0xF1, 0x00}));
  RunTicks(2);
  EXPECT_EQ(rec_.ValueAt(0x28, 0), 0x49);
  EXPECT_EQ(rec_.ValueAt(0x30, 0), 5 << 2);
  // 02AAh per tick: 125 units (195 cents) at tick 47.
  Play(FmSong({0xF2, 0x02, 0xAA, 0xB6, 0x2F, 0xF1, 0x00}));
  RunTicks(48);
  const int pitch = 0x36 * 64 + 5 + 125;
  EXPECT_EQ(rec_.ValueAt(0x28, 47), KeyCode(pitch >> 6));
  EXPECT_EQ(rec_.ValueAt(0x30, 47), (pitch & 63) << 2);
}

TEST_F(DriverTest, SongWhoseTracksEndSetsTheEndStateUntilTheNotice) {
  Play(FmSong({0xB6, 0x2F, 0xF1, 0x00}));
  RunTicks(10);
  EXPECT_EQ(Status(), kStatusPlaying);
  EXPECT_EQ(EndState(), 0);
  RunTicks(60);
  EXPECT_EQ(Status(), kStatusNotPlaying);
  EXPECT_NE(EndState(), 0);
  F1(0x11);
  EXPECT_EQ(EndState(), 0);
}

TEST_F(DriverTest, LoopingSongFadesOutAfterTheLoopLimitAndThenEnds) {
  // One 48-tick loop; the second loop count (tick 96) starts a fade of speed 17, which ends
  // 630 ticks later.
  Play(FmSong({0xB6, 0x2F, 0xF1, 0xFF, 0xFB}));
  RunTicks(97);
  EXPECT_EQ(driver().sequencer().LoopCount(), 2);
  EXPECT_TRUE(driver().sequencer().FadeActive());
  RunTicks(600);
  EXPECT_EQ(Status(), kStatusPlaying);
  RunTicks(40);
  EXPECT_NE(EndState(), 0);
  EXPECT_EQ(Status(), kStatusNotPlaying);
  EXPECT_EQ(cb().attenuation(), 127);
}

TEST_F(DriverTest, FadeRaisesTheControlBlockAttenuationEveryTenTicks) {
  Play(FmSong({0xE7, 0x01, 0x11, 0xB6, 0x7F, 0xF1, 0xFF, 0xFC}));
  RunTicks(9);  // Play ran tick 0; now ticks 1..9
  EXPECT_EQ(cb().attenuation(), 0);
  RunTicks(1);  // tick 10
  EXPECT_EQ(cb().attenuation(), 1);
  RunTicks(610);  // tick 620
  EXPECT_EQ(cb().attenuation(), 62);
  EXPECT_EQ(EndState(), 0);
  RunTicks(10);  // tick 630
  EXPECT_EQ(cb().attenuation(), 127);
  EXPECT_NE(EndState(), 0);
}

TEST_F(DriverTest, HostFadeOutStartsAFadeAndAttenuationReachesTheCarriers) {
  Play(FmSong({0xB6, 0x7F, 0xF1, 0xFF, 0xFC}));
  RunTicks(1);
  F1(0x0A, 0xFF);
  RunTicks(25);
  EXPECT_EQ(cb().attenuation(), 2);
  // v8 (15h) plus 2, on every carrier of algorithm 7.
  EXPECT_EQ(rec_.ValueAt(0x78, rec_.ticks), 0x15 + 2);
  EXPECT_EQ(rec_.ValueAt(0x60, rec_.ticks), 0x15 + 2);
}

TEST_F(DriverTest, BaseSpeedIsAddedToTheTimerBValue) {
  Play(FmSong({0xB6, 0x7F, 0xF1, 0xFF, 0xFC}));
  RunTicks(2);
  cb().setBaseSpeed(50);  // the GRPH fast-forward
  RunTicks(3);
  EXPECT_EQ(rec_.tickSamples[4] - rec_.tickSamples[3], 16u * (256 - 250));
  cb().setBaseSpeed(200);  // clamped at 255
  RunTicks(3);
  EXPECT_EQ(rec_.tickSamples[7] - rec_.tickSamples[6], 16u);
}

TEST_F(DriverTest, MasterDetuneShiftsFmPitch) {
  Play(FmSong({0xB6, 0x7F, 0xF1, 0xFF, 0xFC}));
  cb().setMasterDetune(-64);
  RunTicks(2);
  EXPECT_EQ(rec_.ValueAt(0x28, rec_.ticks), 0x46);  // A4 down to G#4
}

TEST_F(DriverTest, SoftwarePitchLfoFollowsItsWaveform) {
  // Square, period 4, one unit: +1 x4, -1 x4 around note A4.
  Play(FmSong({0xEC, 0x01, 0x00, 0x04, 0x01, 0x00, 0xB6, 0x7F, 0xF1, 0x00}));
  RunTicks(10);
  const int base = 0x36 * 64 + 5;
  for (uint32_t t = 1; t <= 8; ++t) {
    const int expect = base + (t <= 4 ? 1 : -1);
    EXPECT_EQ(rec_.ValueAt(0x30, t), (expect & 63) << 2) << "tick " << t;
  }
}

TEST_F(DriverTest, MalformedDataNeverHangsOrCrashes) {
  // Endless loops without notes, jumps outside the data, truncated commands.
  const Bytes cases[] = {{0xF1, 0xFF, 0xFD},
                         {0xF1, 0x80, 0x00},
                         {0xF6, 0x02, 0x00, 0xF5, 0xFF, 0xFD},
                         {0xF4, 0x7F, 0xFF},
                         {0xB6},
                         {0xE7, 0x04, 0x00, 0xE7, 0x04},
                         {0xEC, 0x00, 0x00},
                         {0xFD}};
  for (const Bytes& c : cases) {
    SongBuilder s;
    s.tracks[0] = c;
    Play(s);
    RunTicks(50);
  }
  uint32_t seed = 7;
  for (int round = 0; round < 20; ++round) {
    SongBuilder s;
    for (int t = 0; t < 9; ++t) {
      Bytes junk(64);
      for (uint8_t& b : junk) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
      s.tracks[size_t(t)] = junk;
    }
    s.voices = Voice(1);
    Play(s);
    RunTicks(300);
  }
  SUCCEED();
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test
