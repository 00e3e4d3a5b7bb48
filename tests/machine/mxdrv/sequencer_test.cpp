// The sequencer as heard through int F1h: timing, repeats, gates, pitch, loops and fades.
#include "driver_fixture.h"

namespace zovi::machine::mxdrv::test {
namespace {

using ::testing::ElementsAre;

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
  struct Case {
    Bytes data;
    std::vector<int> kcs;  // of the notes keyed on, one every tick
  };
  const Case cases[] = {
      // F6 02 00, B6, F4 00 03, C2, F5 FF F6: B6, C2, B6.
      {{0xF6, 0x02, 0x00, 0xB6, 0x00, 0xF4, 0x00, 0x03, 0xC2, 0x00, 0xF5, 0xFF, 0xF6},
       {0x48, 0x58, 0x48}},
      {{0xF6, 0x03, 0x00, 0xB6, 0x00, 0xF5, 0xFF, 0xFB}, {0x48, 0x48, 0x48}},
      {{0xF6, 0x01, 0x00, 0xB6, 0x00, 0xF5, 0xFF, 0xFB}, {0x48}},
      // Nested: the inner F6 reloads its counter on every outer pass.
      {{0xF6, 0x02, 0x00, 0xF6, 0x03, 0x00, 0xB6, 0x00, 0xF5, 0xFF, 0xFB, 0xC2, 0x00, 0xF5, 0xFF,
        0xF3},
       {0x48, 0x48, 0x48, 0x58, 0x48, 0x48, 0x48, 0x58}},
      // An escape leaves its counter at 1: passing the F6 again reloads it.
      {{0xF6, 0x02, 0x00, 0xF6, 0x02, 0x00, 0xB6, 0x00, 0xF4, 0x00, 0x03, 0xC2, 0x00, 0xF5, 0xFF,
        0xF6, 0xF5, 0xFF, 0xF0},
       {0x48, 0x58, 0x48, 0x48, 0x58, 0x48}},
      // A count of 0 plays the body 256 times.
      {{0xF6, 0x00, 0x00, 0xB6, 0x00, 0xF5, 0xFF, 0xFB}, std::vector<int>(256, 0x48)},
  };
  for (const Case& c : cases) {
    Bytes data = c.data;
    data.insert(data.end(), {0xF1, 0x00});
    Play(FmSong(data));
    RunTicks(300);
    const auto ons = rec_.KeyOns(0);
    ASSERT_EQ(ons.size(), c.kcs.size()) << "case " << &c - cases;
    for (uint32_t i = 0; i < ons.size(); ++i) {
      EXPECT_EQ(ons[i], i);
      EXPECT_EQ(rec_.ValueAt(0x28, i), c.kcs[i]) << "note " << i << " case " << &c - cases;
    }
    // The track then ends, and with it the song.
    EXPECT_EQ(Status(), kStatusNotPlaying) << "case " << &c - cases;
    EXPECT_NE(EndState(), 0) << "case " << &c - cases;
  }
}

TEST_F(DriverTest, GateTimeAndKeyOnDelaySetTheKeyTicks) {
  struct Case {
    uint8_t q, length, delay;  // F8h q, note B6h with this length byte, F0h delay
    uint32_t keyOn, keyOff;
  };
  const Case cases[] = {
      {0x08, 0x2F, 0, 0, 48},
      {0x04, 0x2F, 0, 0, 24},
      {0x01, 0x2F, 0, 0, 6},
      {0xF6, 0x2F, 0, 0, 38},  // @q10
      {0xD1, 0x2F, 0, 0, 1},   // @q47
      {0xCE, 0x2F, 0, 0, 1},   // @q50: not shorter than 1
      // (106 x 255 >> 3) + 1 = 3379, kept to 8 bits: 51.
      {0x6A, 0xFF, 0, 0, 51},
      // (8 x 255 >> 3) + 1 = 256, whose 8 bits 0 mean 256.
      {0x08, 0xFF, 0, 0, 256},
      // The delay shortens the sound; the gate still counts from the read.
      {0x08, 0x2F, 3, 3, 48},
      {0x04, 0x2F, 10, 10, 24},
  };
  for (const Case& c : cases) {
    Play(FmSong({0xF0, c.delay, 0xF8, c.q, 0xB6, c.length, 0x7F, 0x7F, 0x7F, 0xF1, 0x00}));
    RunTicks(400);
    EXPECT_THAT(rec_.KeyOns(0), ElementsAre(c.keyOn)) << "gate " << int(c.q);
    EXPECT_THAT(rec_.KeyOffs(0), ElementsAre(c.keyOff)) << "gate " << int(c.q);
    // The pitch is written from the read on, through the delay.
    EXPECT_EQ(rec_.ValueAt(0x28, 0), 0x48) << "gate " << int(c.q);
  }
}

TEST_F(DriverTest, GateLongerThanTheNoteSlursIntoTheNext) {
  // q 6Ah on 48 ticks: (106 x 47 >> 3) + 1 = 623, 8 bits: 111.
  Play(FmSong({0xF8, 0x6A, 0xB6, 0x2F, 0xC2, 0x2F, 0x7F, 0xF1, 0x00}));
  RunTicks(300);
  EXPECT_THAT(rec_.KeyOns(0), ElementsAre(0u));
  EXPECT_EQ(rec_.ValueAt(0x28, 48), 0x58);
  EXPECT_THAT(rec_.KeyOffs(0), ElementsAre(96u + 128u));  // at the end of the rest after it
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
  // 02AAh per tick: 125 units (195 cents) at tick 47, 3461 + 125 = B4 (56 x 64) + 2.
  Play(FmSong({0xF2, 0x02, 0xAA, 0xB6, 0x2F, 0xF1, 0x00}));
  RunTicks(48);
  EXPECT_EQ(rec_.ValueAt(0x28, 47), 0x4A);  // B4
  EXPECT_EQ(rec_.ValueAt(0x30, 47), 2 << 2);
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

TEST(SequencerLoops, LoopCountRisesWhenEveryPlayingTrackHasPassedItsLoop) {
  struct Count {
    uint32_t tick;
    int loops;
  };
  struct Case {
    Bytes a, b;  // tracks A and B; the others end at once
    std::vector<Count> at;
  };
  const Case cases[] = {
      // One track looping every 48 ticks.
      {{0xB6, 0x2F, 0xF1, 0xFF, 0xFB},
       {0xF1, 0x00},
       {{47, 0}, {48, 1}, {95, 1}, {96, 2}, {144, 3}}},
      // Loops of 48 and 96 ticks: counted when the longer one has passed.
      {{0xB6, 0x2F, 0xF1, 0xFF, 0xFB},
       {0xB6, 0x5F, 0xF1, 0xFF, 0xFB},
       {{48, 0}, {95, 0}, {96, 1}, {191, 1}, {192, 2}}},
      // B ends at tick 96, after A looped in that tick: the next loop of A counts.
      {{0xB6, 0x2F, 0xF1, 0xFF, 0xFB},
       {0xB6, 0x5F, 0xF1, 0x00},
       {{96, 0}, {143, 0}, {144, 1}, {192, 2}}},
  };
  for (const Case& c : cases) {
    SongBuilder s = FmSong(c.a);
    s.tracks[1] = {0xFD, 0x01};
    s.tracks[1].insert(s.tracks[1].end(), c.b.begin(), c.b.end());
    SequencerRig rig;
    rig.Play(s);
    for (const Count& n : c.at) {
      rig.Run(n.tick + 1 - rig.ticks());
      EXPECT_EQ(rig.seq.LoopCount(), n.loops) << "tick " << n.tick << " case " << &c - cases;
    }
    EXPECT_FALSE(rig.seq.Ended());
    std::vector<uint32_t> ons;
    for (uint32_t t = 0; t <= c.at.back().tick; t += 48) ons.push_back(t);
    EXPECT_EQ(rig.KeyOns(0), ons) << "case " << &c - cases;
  }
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
  // Endless loops without notes, jumps outside the data, truncated commands; each on track
  // P, whose data is the last of the file.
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
    s.tracks[8] = c;
    Play(s);
    RunTicks(50);
    // The broken track ends, and with it the song: the driver is not left playing.
    EXPECT_EQ(Status(), kStatusNotPlaying) << "case " << &c - cases;
    EXPECT_NE(EndState(), 0) << "case " << &c - cases;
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
    RunTicks(300);  // returns: the ticks went on
    // Still playing, or ended as a song ends; and a stop is obeyed.
    EXPECT_TRUE(Status() == kStatusPlaying || EndState() != 0) << "round " << round;
    F1(0x05);
    EXPECT_EQ(Status(), kStatusNotPlaying) << "round " << round;
  }
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test
