// The int F1h services: status, pause, samples and the PCM mask, devices, channel work,
// hooks, refused data and the machine settings.
#include <algorithm>
#include <cmath>

#include "driver_fixture.h"

namespace zovi::machine::mxdrv::test {
namespace {

using ::testing::ElementsAre;

// Voice 1 plays one note of length + 1 ticks, 48 by default. The jump goes back 4 bytes from the
// end of the data, onto the 7Fh rest and not the note, so the song keeps playing while the note is
// keyed on just once.
SongBuilder OneNote(uint8_t length = 0x2F) {
  SongBuilder s;
  s.tracks[0] = {0xFD, 0x01, 0xB6, length, 0x7F, 0xF1, 0xFF, 0xFC};
  s.voices = Voice(1);
  return s;
}

TEST_F(DriverTest, StatusWordTellsPlayingPausedAndStopped) {
  EXPECT_EQ(Status(), kStatusNotPlaying);  // before any song
  Play(OneNote());
  EXPECT_EQ(Status(), kStatusPlaying);
  F1(0x06);
  EXPECT_EQ(Status(), kStatusPaused);
  F1(0x07);
  EXPECT_EQ(Status(), kStatusPlaying);
  F1(0x05);
  EXPECT_EQ(Status(), kStatusNotPlaying);
  EXPECT_EQ(EndState(), 0);  // a stop is not the song's end
}

// Play runs tick 0 and RunTicks(5) goes on to tick 5, inside the first 16-tick note. The 100
// paused ticks still count in the recorder, so the second key-on is expected at 16 + 100 = 116,
// within the 125 ticks run in all.
TEST_F(DriverTest, PauseKeepsThePositionAndMutesTheCarriers) {
  SongBuilder s;
  s.tracks[0] = {0xFD, 0x01, 0xB6, 0x0F, 0xC2, 0x0F, 0xF1, 0x00};
  s.voices = Voice(1);
  Play(s);
  RunTicks(5);
  F1(0x06);
  EXPECT_EQ(m().sound().opm().Register(0x78), 0x7F);
  const size_t before = rec_.KeyOns(0).size();
  RunTicks(100);  // ticks go on, the song does not
  EXPECT_EQ(rec_.KeyOns(0).size(), before);
  F1(0x07);
  RunTicks(20);
  const auto ons = rec_.KeyOns(0);
  ASSERT_EQ(ons.size(), 2u);
  EXPECT_EQ(ons[1], 16u + 100u);  // the second note 16 playing ticks after the first
}

// Each note on track P lasts 8 ticks, so they start at ticks 0, 8 and 16. Mask FEh clears bit 0
// and so blocks the first. The mask opens after tick 7 and the run ends at tick 17, which leaves
// samples 1 and 0 in that order: the blocked note is not started late.
TEST_F(DriverTest, PcmPartMaskStopsNewSamplesOnMaskedParts) {
  SendSample(0, Bytes(64, 0x77));
  SendSample(1, Bytes(64, 0x08));
  SongBuilder s;
  s.tracks[8] = {0x80, 0x07, 0x81, 0x07, 0x80, 0x07, 0xF1, 0x00};
  cb().setPcmMask(0xFE);
  Play(s);
  RunTicks(7);  // ticks 1..7: the first note fell on the masked part
  EXPECT_TRUE(rec_.pcm.empty());
  cb().setPcmMask(0xFF);
  RunTicks(10);
  ASSERT_EQ(rec_.pcm.size(), 2u);
  EXPECT_EQ(rec_.pcm[0].sample, 1);
  EXPECT_EQ(rec_.pcm[1].sample, 0);
  EXPECT_TRUE(driver().samples().Get(1) != nullptr);
  F1(0x0B);
  EXPECT_TRUE(driver().samples().Get(1) == nullptr);
}

TEST_F(DriverTest, PartDevicesRouteToAnotherOpmChannelOrMuteWithNone) {
  const FarPtr buf{0x2800, 0};
  F1(0x0D, 0x04);
  Regs r = F1(0x0D, 0x00, WithDsBx(buf));
  EXPECT_EQ(r.ds_bx(), buf);
  for (int part = 0; part < 8; ++part) EXPECT_EQ(m().memory().Read8(buf + part), part + 1);

  // Device 0 is NONE and device n from 1 to 8 is OPM channel n - 1, so part A on device 3 writes
  // its pitch to 28h + 2 = 2Ah. No part is given device 2, which leaves chip register 29h
  // untouched.
  const uint8_t devices[8] = {3, 0, 1, 4, 5, 6, 7, 8};  // A and C swapped, B muted
  m().memory().WriteBlock(buf, devices, 8);
  F1(0x0D, 0x03, WithDsBx(buf));
  SongBuilder s;
  s.tracks[0] = {0xFD, 0x01, 0xB6, 0x2F, 0xF1, 0x00};
  s.tracks[1] = {0xFD, 0x01, 0xC2, 0x2F, 0xF1, 0x00};
  s.voices = Voice(1);
  Play(s);
  EXPECT_EQ(m().sound().opm().Register(0x2A), 0x48);  // part A's A4 on channel 2
  EXPECT_EQ(m().sound().opm().Register(0x29), 0x00);  // part B's A5 never reaches the chip
  // The recorder still sees part B's pitch under its own channel number, so muting happens in the
  // routing and not in the sequencer.
  EXPECT_EQ(rec_.ValueAt(0x29, 0), 0x58);

  // A preset survives the device initialisation; clearing it restores A..H = 1..8.
  const uint8_t preset[8] = {9, 0, 0, 0, 0, 0, 0, 0};
  m().memory().WriteBlock(buf, preset, 8);
  F1(0x0D, 0x01, WithDsBx(buf));
  F1(0x0D, 0x04);
  EXPECT_EQ(driver().router().device(0), 9);
  m().memory().Fill(buf, 0, 8);
  F1(0x0D, 0x01, WithDsBx(buf));
  F1(0x0D, 0x04);
  EXPECT_EQ(driver().router().device(0), 1);
}

TEST_F(DriverTest, DeviceTypesAreTheDriversOwnNameTable) {
  Regs r = F1(0x0D, 0x02, WithDsBx(FarPtr{0x2800, 0}));
  // AL is the highest device number, not the number of names: 0 to 11 make twelve entries. Each
  // takes 8 bytes padded with spaces, so SSG3 starts at offset 88.
  EXPECT_EQ(r.al(), 11);
  auto name = [&](int d) { return m().memory().ReadString(r.ds_bx() + 8 * d, 8); };
  EXPECT_EQ(r.ds, kDriverSeg);
  EXPECT_EQ(name(0), "NONE    ");
  EXPECT_EQ(name(1), "OPM1    ");
  EXPECT_EQ(name(8), "OPM8    ");
  EXPECT_EQ(name(9), "SSG1    ");
  EXPECT_EQ(name(11), "SSG3    ");
}

TEST_F(DriverTest, PartOnAnSsgDeviceSoundsASquareWave) {
  const FarPtr buf{0x2800, 0};
  const uint8_t devices[8] = {9, 2, 3, 4, 5, 6, 7, 8};
  m().memory().WriteBlock(buf, devices, 8);
  F1(0x0D, 0x03, WithDsBx(buf));
  Play(OneNote());
  RunTicks(2);
  EXPECT_TRUE(m().sound().ssg().Sounding(0));
  EXPECT_EQ(m().sound().opm().Register(0x28), 0x00);
  // This reaches tick 50, two ticks past the end of the 48-tick note.
  RunTicks(48);  // gate over
  EXPECT_FALSE(m().sound().ssg().Sounding(0));
}

TEST_F(DriverTest, KeyOnBitIsSetOnlyOnTheTickANoteStarts) {
  Regs r = F1(0x0F);
  EXPECT_EQ(r.cx, kChannelWorkSize);
  // Length byte 03h is 4 ticks. Play has already run tick 0, so the record shows the key-on at
  // once. One more tick clears that bit while the note still sounds, and three more reach tick 4,
  // where it ends.
  Play(OneNote(0x03));
  ChannelWorkRecord a(m().memory(), 0);
  EXPECT_TRUE(a.keyOn());
  EXPECT_TRUE(a.sounding());
  EXPECT_EQ(a.note(), 0x36 + 3);  // A4: note byte B6h, 0 = the lowest C
  EXPECT_EQ(a.attenuation(), 0x15);
  RunTicks(1);
  EXPECT_FALSE(a.keyOn());
  EXPECT_TRUE(a.sounding());
  RunTicks(3);
  EXPECT_FALSE(a.sounding());
}

// An FBh operand from 80h up gives the attenuation in its low 7 bits, while 0Fh goes through the
// volume table. With a fade, 90h gives 10h + 20h = 30h, and FFh gives 127 + 10, held at 127.
TEST_F(DriverTest, AdpcmTrackLevelIsItsDirectAttenuationPlusTheFadeUpTo127) {
  struct Case {
    uint8_t volume;  // FBh operand
    int8_t fade;     // the control block's attenuation byte
    int expect;      // channel work attenuation of track P
  };
  const Case cases[] = {
      {0x80, 0, 0x00},    {0x81, 0, 0x01}, {0x95, 0, 0x15},    {0xAA, 0, 0x2A},
      {0xC0, 0, 0x40},    {0xFF, 0, 0x7F}, {0x90, 0x20, 0x30}, {0xFF, 10, 0x7F},
      {0xC0, 0x7F, 0x7F}, {0x0F, 0, 0x02},  // v15 on the table's scale
  };
  for (const Case& c : cases) {
    // The fade byte has to survive Play, because the level is read right after tick 0. Setting it
    // in every case also keeps one case's fade out of the next.
    cb().setAttenuation(c.fade);
    SongBuilder s;
    s.tracks[8] = {0xFB, c.volume, 0x80, 0x3F, 0xF1, 0x00};
    Play(s);
    EXPECT_EQ(ChannelWorkRecord(m().memory(), 8).attenuation(), c.expect)
        << "FBh " << int(c.volume) << " fade " << int(c.fade);
  }
}

// What each hook saw on entry: its name in calling order, and the BP and DX it was handed.
struct HookLog {
  std::vector<std::string> calls;
  std::vector<uint16_t> bp, dx;
};

TEST_F(DriverTest, HooksChainInOrderAndRemovalInReverseRestoresTheDriversPointers) {
  HookLog log;
  const Regs original = F1(0x0E, 0x00);
  // A hook as the program installs it: it jumps on to the first pointer it replaced.
  auto install = [&](const char* name, FarPtr at) {
    const Regs old = F1(0x0E, 0x00);
    const FarPtr next = old.ds_bx();
    m().code().AddAt(
        at,
        [&, name, next](Regs& r) {
          log.calls.push_back(name);
          log.bp.push_back(r.bp);
          log.dx.push_back(r.dx);
          m().code().Call(next, r);
        },
        name);
    // Service 0Eh/01h takes both pointers together, so ES:CX goes back as it was read and only
    // DS:BX changes. The registers returned from here are what a later removal must pass in.
    Regs set = WithDsBx(at);
    set.es = old.es;
    set.cx = old.cx;
    F1(0x0E, 0x01, set);
    return old;
  };
  const Regs first = install("meter", FarPtr{0x1100, 0});
  const Regs second = install("spectrum", FarPtr{0x1100, 0x10});
  // Drops whatever was logged during installation, so the checks below see a single tick.
  log = {};
  m().clock().Advance(Driver::kIdleTickSamples);  // ticks run before any song, at 100 Hz
  m().Service();
  EXPECT_THAT(log.calls, ElementsAre("spectrum", "meter"));
  EXPECT_THAT(log.bp, ElementsAre(kChannelWorkOff, kChannelWorkOff));
  EXPECT_THAT(log.dx, ElementsAre(kChannelWorkSize, kChannelWorkSize));
  EXPECT_TRUE(m().code().faults().empty());

  // `second` holds the pointers found before the spectrum went in, which lead to the meter, and
  // `first` holds the driver's own. In the other order the last call would put the meter's pointer
  // back.
  F1(0x0E, 0x01, second);  // remove the spectrum, then the meter
  F1(0x0E, 0x01, first);
  const Regs now = F1(0x0E, 0x00);
  EXPECT_EQ(now.ds_bx(), original.ds_bx());
  EXPECT_EQ(now.es_cx(), original.es_cx());
}

TEST_F(DriverTest, RefusedMdxSetsCarryAndIsNotCounted) {
  const Bytes good = OneNote().Build();
  Bytes noTerminator = good;
  std::replace(noTerminator.begin(), noTerminator.end(), uint8_t{0x1A}, uint8_t{0x20});
  // This is four bytes past `base` below, so the data stops right after track A's offset word and
  // the other tracks have none.
  Bytes tooShort(good.begin(), good.begin() + int(OneNote().title.size()) + 8);
  SongBuilder outside = OneNote();
  Bytes badOffset = outside.Build();
  const size_t base = outside.title.size() + 4;
  badOffset[base + 2] = 0x7F;  // track A far past the end
  for (const Bytes& bad : {noTerminator, tooShort, badOffset}) EXPECT_EQ(Send(bad), -1);
  // The count is still 0 after three refusals, and the good file then makes it 1.
  EXPECT_EQ(F1(0x10, 0x05).bx, 0);
  EXPECT_EQ(Send(good), 0);
  EXPECT_EQ(F1(0x10, 0x05).bx, 1);
  const Regs title = F1(0x08);
  EXPECT_EQ(m().memory().ReadString(title.ds_bx(), 64, '\r'), "Test song");
}

TEST_F(DriverTest, ResidentImageCarriesSignatureVersionAndControlBlockFlags) {
  const FarPtr vector = m().Vector(0xF1);
  EXPECT_EQ(m().memory().ReadString(FarPtr{vector.seg, 0x0100}, 5), "mxdrv");
  EXPECT_EQ(F1(0xFF).ax, 0x0206);
  const Regs r = F1(0x0C, 0x02);
  EXPECT_EQ(r.ds_bx(), ControlBlock::At());
  EXPECT_EQ(cb().pcmMask(), 0xFF);
  EXPECT_EQ(cb().flags(), CB_DRAW_ENABLE);
  F1(0x0C, 0x00, WithDsBx(FarPtr{0x2800, 0}));
  EXPECT_EQ(m().memory().Read8(FarPtr{0x2800, 5}) & 1, 1);
}

struct SettingsCase {
  DriverSettings settings;
  uint16_t version;
  uint8_t flags;
  uint8_t pcm;
};

// The version comes back with the major number in AH and the minor in AL as plain binary, not BCD:
// 1 and 99 give 0163h. PCM availability is bit 0 of byte 5 in the buffer that service 0Ch/00h
// fills.
TEST(DriverSettingsTest, SettingsChangeVersionFlagsAndPcm) {
  auto make = [](uint8_t major, uint8_t minor, bool kb, bool kom, bool pcm) {
    DriverSettings d;
    d.versionMajor = major;
    d.versionMinor = minor;
    d.mxkb = kb;
    d.mxkom = kom;
    d.pcmAvailable = pcm;
    return d;
  };
  const SettingsCase cases[] = {
      {make(2, 5, false, false, true), 0x0205, CB_DRAW_ENABLE, 1},
      {make(1, 99, true, false, true), 0x0163, CB_DRAW_ENABLE | CB_MXKB, 1},
      {make(3, 0, false, true, false), 0x0300, CB_DRAW_ENABLE | CB_MXKOM, 0},
  };
  for (const SettingsCase& c : cases) {
    MachineConfig config;
    config.driver = c.settings;
    Machine m(config);
    Regs r;
    r.set_ah(0xFF);
    m.Interrupt(0xF1, r);
    EXPECT_EQ(r.ax, c.version);
    EXPECT_EQ(ControlBlock(m.memory()).flags(), c.flags);
    // Starts from clean registers, so that BX does not keep a value from the version call and the
    // buffer lies at 2800h:0.
    r = Regs{};
    r.set_ah(0x0C);
    r.ds = 0x2800;
    m.Interrupt(0xF1, r);
    EXPECT_EQ(m.memory().Read8(FarPtr{0x2800, 5}) & 1, c.pcm);
  }
  MachineConfig absent;
  absent.driver.present = false;
  Machine m(absent);
  EXPECT_NE(m.memory().ReadString(FarPtr{m.Vector(0xF1).seg, 0x0100}, 5), "mxdrv");
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test

namespace zovi::machine::mxdrv::test {
namespace {

class PeakSink : public sound::AudioSink {
 public:
  void Write(const float* s, size_t frames) override {
    // Frames are stereo pairs, hence two floats each. The peak is never reset, so a sink serves
    // one measurement.
    for (size_t i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::fabs(s[i]));
  }
  float peak = 0;
};

// A driver on a machine of its own, outside a test body.
struct PcmRig : DriverTest {
  // GoogleTest leaves TestBody pure virtual, so it needs a body before a rig can be a local
  // object. Nothing calls SetUp or TearDown on such an object, so the rig depends on what its
  // constructor prepares.
  void TestBody() override {}
  // The loudest output of sample 0 (a rising ramp) played by `song` over 40 ticks.
  float PeakOf(const SongBuilder& song) {
    // The sink lives on this stack frame, so it is detached before returning. It is attached
    // before Play so that tick 0 is heard too.
    PeakSink sink;
    m().sound().SetSink(&sink);
    SendSample(0, Bytes(512, 0x33));
    Play(song);
    RunTicks(40);
    m().sound().SetSink(nullptr);
    return sink.peak;
  }
};

TEST(PcmLevelTest, TheLoneAdpcmChipPlaysAtItsOwnLevelNotAbove) {
  // Each song gets its own rig, so no mode, sample or level from the first can affect the second.
  PcmRig one, other;
  SongBuilder single;
  single.tracks[8] = {0xFB, 0x0F, 0x80, 0x3F, 0xF1, 0x00};  // v15
  float singlePeak = one.PeakOf(single);
  SongBuilder pcm8;
  pcm8.trackCount = 16;
  // Track A only issues E8h and ends, so the sound measured comes from track P alone.
  pcm8.tracks[0] = {0xE8, 0xF1, 0x00};
  pcm8.tracks[8] = {0xFB, 0x94, 0x80, 0x3F, 0xF1, 0x00};  // a = 20: PCM8 volume 8, unity
  float unityPeak = other.PeakOf(pcm8);
  // Without this, two silent outputs would pass the comparison below, since its tolerance is 5% of
  // the same peak.
  ASSERT_GT(unityPeak, 0.0f);
  EXPECT_NEAR(singlePeak, unityPeak, unityPeak * 0.05f);
}

}  // namespace
}  // namespace zovi::machine::mxdrv::test
