// FM pitch as written to KC / KF: the note table, detune, portamento, the software pitch LFO
// and the LFO delay, tick by tick.
#include "driver_fixture.h"

namespace zovi::machine::mxdrv::test {
namespace {

// Note B6h (o4 A): 36h x 64 + 5 units.
constexpr int kA4 = 3461;

TEST(SequencerPitch, NotesMapOntoTheChipsKeyCodes) {
  struct Case {
    uint8_t note, kc;
  };
  // One octave from o3 D# (B0h), and both ends of the range; KF 5 throughout.
  const Case cases[] = {{0xB0, 0x40}, {0xB1, 0x41}, {0xB2, 0x42}, {0xB3, 0x44}, {0xB4, 0x45},
                        {0xB5, 0x46}, {0xB6, 0x48}, {0xB7, 0x49}, {0xB8, 0x4A}, {0xB9, 0x4C},
                        {0xBA, 0x4D}, {0xBB, 0x4E}, {0x80, 0x00}, {0xAD, 0x3C}, {0xDF, 0x7E}};
  Bytes data;
  for (const Case& c : cases) data.insert(data.end(), {c.note, 0x00});
  data.insert(data.end(), {0xF1, 0x00});
  SequencerRig rig;
  rig.Play(FmSong(data));
  rig.Run(std::size(cases));
  for (uint32_t t = 0; t < std::size(cases); ++t) {
    EXPECT_EQ(rig.ValueAt(0x28, t), cases[t].kc) << "note " << std::hex << int(cases[t].note);
    EXPECT_EQ(rig.ValueAt(0x30, t), 5 << 2) << "note " << std::hex << int(cases[t].note);
  }
}

TEST(SequencerPitch, DetuneIsAddedInUnitsAndThePitchClampedToTheRange) {
  struct Case {
    uint8_t hi, lo, note;
    int kc, kf;
  };
  const Case cases[] = {
      {0x00, 0x40, 0xB6, 0x49, 5 << 2},   // one semitone up
      {0x00, 0x3A, 0xB6, 0x48, 63 << 2},  // +58: the top of the same semitone
      {0x00, 0x3B, 0xB6, 0x49, 0},        // +59: the next one
      {0xFF, 0xFA, 0xB6, 0x46, 63 << 2},  // -6: the one below
      {0xFF, 0x9C, 0x80, 0x00, 0},        // below the range: 0
      {0x00, 0x64, 0xDF, 0x7E, 63 << 2},  // above it: 17FFh
      {0x7F, 0xFF, 0xDF, 0x00, 0},        // past 7FFFh the 16-bit sum is negative: 0
  };
  for (const Case& c : cases) {
    SequencerRig rig;
    rig.Play(FmSong({0xF3, c.hi, c.lo, c.note, 0x2F, 0xF1, 0x00}));
    EXPECT_EQ(rig.ValueAt(0x28, 0), c.kc) << "detune " << std::hex << (c.hi << 8 | c.lo);
    EXPECT_EQ(rig.ValueAt(0x30, 0), c.kf) << "detune " << std::hex << (c.hi << 8 | c.lo);
  }
}

struct PitchPoint {
  uint32_t tick;
  int pitch;
};

TEST(SequencerPitch, PortamentoAddsItsStepFromTheTickAfterTheKeyOn) {
  struct Case {
    Bytes data;
    std::vector<PitchPoint> at;
  };
  // 02AAh a tick: floor(k x 174592 / 65536) units after k ticks; 125 at tick 47.
  const Case cases[] = {
      {{0xF2, 0x02, 0xAA, 0xB6, 0x2F},
       {{0, kA4}, {1, kA4 + 2}, {10, kA4 + 26}, {24, kA4 + 63}, {47, kA4 + 125}}},
      {{0xF2, 0xFD, 0x56, 0xB6, 0x2F}, {{1, kA4 - 3}, {47, kA4 - 126}}},
      // The next note starts clean and without portamento.
      {{0xF2, 0x02, 0xAA, 0xB6, 0x2F, 0xB6, 0x2F}, {{48, kA4}, {60, kA4}}},
      // A key-on delay holds it back until the note starts; the pitch is written meanwhile.
      {{0xF0, 0x03, 0xF2, 0x02, 0xAA, 0xB6, 0x2F},
       {{0, kA4}, {2, kA4}, {3, kA4}, {4, kA4 + 2}, {47, kA4 + 117}}},
  };
  for (const Case& c : cases) {
    SequencerRig rig;
    Bytes data = c.data;
    data.insert(data.end(), {0xF1, 0x00});
    rig.Play(FmSong(data));
    rig.Run(c.at.back().tick);
    for (const PitchPoint& p : c.at)
      EXPECT_EQ(rig.PitchAt(0, p.tick), p.pitch) << "tick " << p.tick << " case " << &c - cases;
  }
}

struct TraceCase {
  Bytes data;
  std::vector<int> trace;  // offset from the note's pitch on ticks 0, 1, 2, ...
};

TEST(SequencerPitch, PitchLfoAddsItsShapeTickByTick) {
  // ECh w, period 4, amplitude 0100h: one unit a tick.
  const TraceCase cases[] = {
      {{0xEC, 0x00, 0x00, 0x04, 0x01, 0x00}, {0, 1, -2, -1, 0, 1, -2, -1, 0}},     // saw
      {{0xEC, 0x01, 0x00, 0x04, 0x01, 0x00}, {0, 1, 1, 1, 1, -1, -1, -1, -1, 1}},  // square
      {{0xEC, 0x02, 0x00, 0x04, 0x01, 0x00}, {1, 2, 3, 2, 1, 0, -1, 0, 1, 2, 3}},  // triangle
      // Odd period: a first segment of P div 2 = 2 ticks, then 5.
      {{0xEC, 0x00, 0x00, 0x05, 0x01, 0x00}, {0, 1, -2, -1, 0, 1, 2, -3, -2}},
      // w 4-7: the amplitude in whole units a tick.
      {{0xEC, 0x04, 0x00, 0x04, 0x00, 0x01}, {0, 1, -2, -1, 0, 1, -2}},
      // Random: the shared generator from seed 1234h, high byte of each value every 2 ticks.
      {{0xEC, 0x03, 0x00, 0x02, 0x00, 0x01}, {0, 7, 7, -65, -65, 85, 85}},
      // Off (offset 0), then on again restarted.
      {{0xEC, 0x00, 0x00, 0x04, 0x01, 0x00, 0xB6, 0x01, 0xEC, 0x80, 0xB6, 0x01, 0xEC, 0x81},
       {0, 1, 0, 0, 0, 1, -2, -1}},
  };
  for (const TraceCase& c : cases) {
    SequencerRig rig;
    Bytes data = c.data;
    data.insert(data.end(), {0xB6, 0x2F, 0xF1, 0x00});
    rig.Play(FmSong(data));
    rig.Run(uint32_t(c.trace.size()));
    for (size_t t = 0; t < c.trace.size(); ++t)
      EXPECT_EQ(rig.PitchAt(0, uint32_t(t)), kA4 + c.trace[t])
          << "tick " << t << " case " << &c - cases;
  }
}

TEST(SequencerPitch, LfoDelayHoldsBothLfosAfterEachNewKeyOn) {
  // Saw pitch and volume LFOs, period 4, one unit / one TL step a tick; v15 on voice TL 0.
  struct Case {
    Bytes data;
    std::vector<int> pitch, level;  // offsets on ticks 0, 1, 2, ...
  };
  const Bytes lfos = {0xEC, 0x00, 0x00, 0x04, 0x01, 0x00, 0xEB, 0x00, 0x00, 0x04, 0x01, 0x00};
  const Case cases[] = {
      {{0xE9, 0x02, 0xB6, 0x2F}, {0, 0, 0, 1, -2, -1, 0, 1}, {0, 0, 0, 1, 2, 3, 0, 1}},
      // Each key-on re-arms the delay and restarts the LFOs when it runs out.
      {{0xE9, 0x02, 0xB6, 0x03, 0xB6, 0x2F},
       {0, 0, 0, 1, 0, 0, 0, 1, -2},
       {0, 0, 0, 1, 0, 0, 0, 1, 2}},
      // A tied note does not.
      {{0xE9, 0x02, 0xF7, 0xB6, 0x03, 0xB6, 0x2F},
       {0, 0, 0, 1, -2, -1, 0, 1},
       {0, 0, 0, 1, 2, 3, 0, 1}},
      // Without a delay the LFOs run on across notes.
      {{0xB6, 0x01, 0xB6, 0x01, 0xB6, 0x2F}, {0, 1, -2, -1, 0, 1}, {0, 1, 2, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    SequencerRig rig;
    Bytes data = {0xFB, 0x0F};
    data.insert(data.end(), lfos.begin(), lfos.end());
    data.insert(data.end(), c.data.begin(), c.data.end());
    data.insert(data.end(), {0xF1, 0x00});
    rig.Play(FmSong(data, Voice(1, 0, 0)));
    rig.Run(uint32_t(c.pitch.size()));
    for (size_t t = 0; t < c.pitch.size(); ++t) {
      EXPECT_EQ(rig.PitchAt(0, uint32_t(t)), kA4 + c.pitch[t])
          << "tick " << t << " case " << &c - cases;
      EXPECT_EQ(rig.Tl(0, 3, uint32_t(t)), 2 + c.level[t])
          << "tick " << t << " case " << &c - cases;
    }
  }
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test
