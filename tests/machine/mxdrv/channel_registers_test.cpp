// Channel registers set by commands: pan with FB / CON, and the hardware LFO.
#include "driver_fixture.h"

namespace zovi::machine::mxdrv::test {
namespace {

using Writes = std::vector<std::pair<int, int>>;

TEST(SequencerRegisters, PanJoinsFeedbackAndAlgorithmAtTheNextNoteStart) {
  struct Case {
    Bytes data;
    uint32_t tick;
    int value;  // 20h at `tick`
  };
  // The voice has FB 5, CON 2 (2Ah).
  const Case cases[] = {
      {{0xB6, 0x2F}, 0, 0xEA},  // both sides at play start
      {{0xFC, 0x00, 0xB6, 0x2F}, 0, 0x2A},
      {{0xFC, 0x01, 0xB6, 0x2F}, 0, 0x6A},  // left: bit 6
      {{0xFC, 0x02, 0xB6, 0x2F}, 0, 0xAA},  // right: bit 7
      {{0xFC, 0x03, 0xB6, 0x2F}, 0, 0xEA},
      // Read during a rest, it waits for the note.
      {{0xFC, 0x01, 0xB6, 0x2F, 0xFC, 0x02, 0x2F, 0xB6, 0x2F}, 95, 0x6A},
      {{0xFC, 0x01, 0xB6, 0x2F, 0xFC, 0x02, 0x2F, 0xB6, 0x2F}, 96, 0xAA},
  };
  for (const Case& c : cases) {
    SequencerRig rig;
    Bytes data = c.data;
    data.insert(data.end(), {0xF1, 0x00});
    rig.Play(FmSong(data, Voice(1, 0x2A)));
    rig.Run(c.tick);
    EXPECT_EQ(rig.ValueAt(0x20, c.tick), c.value) << "case " << &c - cases;
  }
}

TEST(SequencerRegisters, HardwareLfoCommandWritesTheChipsLfoRegistersInOrder) {
  struct Case {
    Bytes data;     // on track B
    Writes expect;  // to 01h, 08h, 18h, 19h, 1Bh and 39h, in order
  };
  const Case cases[] = {
      // 1Bh keeps its bits 7-6; then LFRQ, PMD, AMD, and PMS / AMS of channel B.
      {{0xFE, 0x1B, 0xC1, 0xEA, 0x02, 0xC8, 0xFF, 0x7F, 0x31},
       {{0x1B, 0xC1}, {0x1B, 0xC2}, {0x18, 0xC8}, {0x19, 0xFF}, {0x19, 0x7F}, {0x39, 0x31}}},
      // Off writes 00h, on the saved sensitivities.
      {{0xEA, 0x01, 0x10, 0x80, 0x00, 0x21, 0xEA, 0x80, 0xEA, 0x81},
       {{0x1B, 0x01},
        {0x18, 0x10},
        {0x19, 0x80},
        {0x19, 0x00},
        {0x39, 0x21},
        {0x39, 0x00},
        {0x39, 0x21}}},
      // Sync (bit 6): every key-on but a tied one resets the LFO phase first.
      {{0xEA, 0x41, 0x10, 0x80, 0x00, 0x21, 0xB6, 0x00, 0xF7, 0xB6, 0x00, 0xB6, 0x00},
       {{0x1B, 0x01},
        {0x18, 0x10},
        {0x19, 0x80},
        {0x19, 0x00},
        {0x39, 0x21},
        {0x01, 0x02},
        {0x01, 0x00},
        {0x08, 0x79},
        {0x08, 0x01},
        {0x01, 0x02},
        {0x01, 0x00},
        {0x08, 0x79},
        {0x08, 0x01}}},
  };
  for (const Case& c : cases) {
    SongBuilder s;
    s.voices = Voice(1);
    s.tracks[1] = {0xFD, 0x01};
    s.tracks[1].insert(s.tracks[1].end(), c.data.begin(), c.data.end());
    s.tracks[1].insert(s.tracks[1].end(), {0x7F, 0xF1, 0x00});
    SequencerRig rig;
    rig.Play(s);
    rig.Run(200);
    EXPECT_EQ(rig.WritesTo({0x01, 0x08, 0x18, 0x19, 0x1B, 0x39}), c.expect)
        << "case " << &c - cases;
  }
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test
