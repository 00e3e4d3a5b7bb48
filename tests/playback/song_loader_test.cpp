/*
 * Runs LoadSong against songs and sample banks built in memory and written to the test machine's
 * drive A:. A test sets the program's fields, puts the song's name in songFileName and calls
 * LoadSong, which leaves its outcome in loadResult. What went to the driver is then checked from
 * two sides: the log of driver calls gives order and registers, and the driver's sample store
 * gives the bytes that arrived. Banks must be written before the load, and machine settings
 * changed before the program is first asked for.
 */
#include "playback/song_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "machine/mxdrv/driver.h"
#include "platform/dos.h"
#include "playback_fixture.h"
#include "support/archive_maker.h"
#include "support/driver_call_log.h"
#include "support/pdx_builder.h"

namespace zovi::playback {
namespace {

using testing::BankWithEntry;
using testing::BuildPdx;
using testing::DriverCallLog;
using testing::MdxSong;
using testing::PlaybackFixture;

// The driver function number under which the log files the sending of one sample.
constexpr uint8_t kSendSample = 0x03;

// A song whose PCM track plays the given sample numbers, one after another.
MdxSong PcmSong(const std::string& pdx, std::vector<uint8_t> notes) {
  MdxSong song;
  song.pdx = pdx;
  for (uint8_t n : notes) {
    // A note takes two bytes, 80h plus the sample number and then a length, so sample 4 becomes
    // 84h 0Fh. With no notes the track holds just its end mark.
    song.tracks[8].push_back(static_cast<uint8_t>(0x80 + n));
    song.tracks[8].push_back(0x0F);
  }
  song.tracks[8].insert(song.tracks[8].end(), {0xF1, 0x00});
  return song;
}

// A program with its driver calls recorded, loading songs from its drive A:.
class LoaderRig {
 public:
  program::Program& Load(const MdxSong& song, const char* name = "SONG.MDX") {
    f.WriteFile(name, testing::BuildMdx(song));
    program::Program& p = f.Ready();
    // The log hooks into the machine once and then gathers calls over all later loads. A test that
    // loads twice clears it in between to see the second load alone.
    if (!log) log = std::make_unique<DriverCallLog>(f.machine());
    std::strcpy(p.songFileName, name);
    LoadSong(p);
    return p;
  }
  std::vector<int> SentSamples() {
    std::vector<int> order;
    // Bit 7 of AL carries the correction flag and is masked off, which leaves the sample number.
    for (auto c : log->Of(kSendSample)) order.push_back(c.al & 0x7F);
    return order;
  }
  const machine::mxdrv::SampleStore& Held() { return f.machine().driver().samples(); }

  // Declared before log, so that it is destroyed after it: the log was made from this fixture's
  // machine.
  PlaybackFixture f;
  std::unique_ptr<DriverCallLog> log;
};

TEST(SongLoaderTest, SamplesGoMostUsedFirstTiesToTheHigherNumber) {
  LoaderRig r;
  r.f.WriteFile("BANK.PDX", BuildPdx({{1, 64}, {4, 64}, {7, 64}}));
  // Sample 7 is played three times, 4 and 1 twice each. 7 therefore goes first, and the tie puts 4
  // before 1.
  program::Program& p = r.Load(PcmSong("BANK", {1, 4, 7, 4, 1, 7, 7}));
  EXPECT_EQ(p.loadResult, 0);
  EXPECT_EQ(r.SentSamples(), (std::vector<int>{7, 4, 1}));
  ASSERT_NE(r.Held().Get(4), nullptr);
  // The built bank fills each sample with its number plus one, so the bytes tell which sample
  // arrived.
  EXPECT_EQ(r.Held().Get(4)->data, std::vector<uint8_t>(64, 5));
}

TEST(SongLoaderTest, ANoteInARepeatOfThreeCountsThreeTimes) {
  LoaderRig r;
  r.f.WriteFile("BANK.PDX", BuildPdx({{2, 32}, {3, 32}}));
  // Sample 3 is played twice and sample 2 is written once. Sample 2 comes first only if the repeat
  // is counted as three passes, 3 against 2.
  MdxSong song = PcmSong("BANK", {3, 3});
  // F6h 03h 00h, note 2, F5h back to the counter; then the two notes of sample 3.
  std::vector<uint8_t> repeat = {0xF6, 0x03, 0x00, 0x82, 0x0F, 0xF5, 0xFF, 0xFA};
  song.tracks[8].insert(song.tracks[8].begin(), repeat.begin(), repeat.end());
  r.Load(song);
  EXPECT_EQ(r.SentSamples(), (std::vector<int>{2, 3}));
}

TEST(SongLoaderTest, ARepeatThatLeadsBackForeverStillEndsTheWalk) {
  LoaderRig r;
  r.f.WriteFile("BANK.PDX", BuildPdx({{5, 32}}));
  MdxSong song;
  song.pdx = "BANK";
  // The repeat end points before its own start, so its counter is reset on every pass.
  song.tracks[8] = {0xF6, 0x02, 0x00, 0x85, 0x00, 0xF5, 0xFF, 0xF8, 0xF1, 0x00};
  program::Program& p = r.Load(song);
  EXPECT_EQ(p.loadResult, 0);
  EXPECT_EQ(r.SentSamples(), (std::vector<int>{5}));
}

// The names the program opens through DOS (int 21h AX=3D00h, DS:DX the name).
std::vector<std::string> OpenedNames(machine::Machine& m, std::vector<std::string>& names) {
  // The old vector is kept by value and called from the new handler, so DOS still does the work
  // and its results reach the program. names is held by reference, must outlive the program's run
  // and fills up as files are opened.
  machine::FarPtr dos = m.Vector(0x21);
  m.InstallInterrupt(
      0x21,
      [&m, &names, dos](machine::Regs& r) {
        if (r.ax == 0x3D00) names.push_back(m.memory().ReadString(r.ds_dx(), 128));
        m.code().Call(dos, r);
      },
      "open log");
  return names;
}

TEST(SongLoaderTest, PdxNameRules) {
  struct Case {
    const char* named;
    // A name without an extension gets .PDX, and so does one whose extension is a single letter. A
    // three-letter extension stays as it is, in its own case.
    const char* opened;
  } cases[] = {
      {"FOO", "FOO.PDX"}, {"FOO.PCM", "FOO.PCM"}, {"FOO.P", "FOO.P.PDX"}, {"bar.pdx", "bar.pdx"}};
  for (const Case& c : cases) {
    LoaderRig t;
    t.f.WriteFile("FOO.PDX", BuildPdx({{0, 32}}));
    t.f.WriteFile("FOO.PCM", BuildPdx({{0, 32}}));
    t.f.WriteFile("BAR.PDX", BuildPdx({{0, 32}}));
    std::vector<std::string> names;
    OpenedNames(t.f.machine(), names);
    t.Load(PcmSong(c.named, {0}));
    // The first open is the song's and the second the bank's. FOO.P.PDX does not exist, yet it too
    // must be tried just once.
    ASSERT_EQ(names.size(), 2u) << c.named;
    EXPECT_EQ(names[1], c.opened);
  }
}

TEST(SongLoaderTest, TheBankIsLookedForInThePdxDirectory) {
  LoaderRig r;
  r.f.MakeDir("BANKS");
  r.f.WriteFile("BANKS/BANK.PDX", BuildPdx({{0, 32}}));
  // The directory is given with its closing backslash. The bank lies only there, so a sample that
  // arrives proves where it was looked for.
  std::strcpy(r.f.Ready().pdxDirectory, "A:\\BANKS\\");
  r.Load(PcmSong("BANK", {0}));
  EXPECT_EQ(r.SentSamples(), (std::vector<int>{0}));
}

TEST(SongLoaderTest, SkippedBanksLeaveTheDriversSamples) {
  LoaderRig r;
  r.f.WriteFile("BANK.PDX", BuildPdx({{0, 32}}));
  r.Load(PcmSong("BANK", {0}));
  // The driver now holds one sample. Each case below must leave it there, and the song itself must
  // still load without an error.
  ASSERT_EQ(r.Held().Held(), 1);
  struct Case {
    const char* what;
    MdxSong song;
    uint16_t mode;
  } cases[] = {{"no PCM note", PcmSong("BANK", {}), 0},
               {"no bank named", PcmSong("", {0}), 0},
               {"bank missing", PcmSong("GONE", {0}), 0},
               {"mode 2", PcmSong("BANK", {0}), 2}};
  for (Case& c : cases) {
    r.log->calls.clear();
    r.f.Ready().pdxLoadMode = c.mode;
    program::Program& p = r.Load(c.song);
    EXPECT_EQ(p.loadResult, 0) << c.what;
    EXPECT_TRUE(r.log->Of(0x0B).empty()) << c.what;  // no DriverClearPcm
    EXPECT_EQ(r.Held().Held(), 1) << c.what;
  }
}

TEST(SongLoaderTest, EmptySamplesAreSkippedAndLongOnesSentAsFFFFh) {
  LoaderRig r;
  r.f.WriteFile("BANK.PDX", BuildPdx({{1, 0}, {2, 70000}}));
  r.Load(PcmSong("BANK", {1, 2}));
  auto sent = r.log->Of(kSendSample);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].al & 0x7F, 2);
  // The length travels in the 16-bit CX, so 70000 is limited to 65535. Mere truncation would give
  // 4464.
  EXPECT_EQ(sent[0].cx, 0xFFFF);
}

TEST(SongLoaderTest, WhatABankDoesNotHoldIsSentSilentAtTheHeadersLength) {
  struct Case {
    const char* what;
    uint32_t start, length;
    size_t held;  // bytes of 5Ah at the sample's start; silence follows up to the length
  } cases[] = {
      {"whole", 768, 32, 32},
      {"runs past the end", 768, 100, 32},
      {"starts past the end", 100000, 0xFFFF, 0},
      {"its seek fails", 0xFFFFFF00u, 64, 0},
  };
  for (const Case& c : cases) {
    LoaderRig r;
    // An earlier song leaves its sample in the work block: 65535 bytes of 01h.
    r.f.WriteFile("OLD.PDX", BuildPdx({{0, 0xFFFF}}));
    // Whatever the loader failed to overwrite in the work block would show up as 01h in the
    // comparison below.
    r.Load(PcmSong("OLD", {0}));
    r.f.WriteFile("BANK.PDX", BankWithEntry(c.start, c.length, 800));
    program::Program& p = r.Load(PcmSong("BANK", {0}));
    EXPECT_EQ(p.loadResult, 0) << c.what;
    std::vector<uint8_t> want(c.length, platform::kAdpcmSilence);
    std::fill_n(want.begin(), c.held, 0x5A);
    ASSERT_NE(r.Held().Get(0), nullptr) << c.what;
    EXPECT_EQ(r.Held().Get(0)->data, want) << c.what;
  }
}

TEST(SongLoaderTest, ANulInTheTitleDoesNotMoveWhereTheSongsDataBegins) {
  LoaderRig r;
  r.f.WriteFile("BANK.PDX", BuildPdx({{1, 32}, {2, 32}, {4, 32}}));
  MdxSong song = PcmSong("BANK", {1, 2, 4});
  // The length is given because a plain literal would end at the NUL. Each sample is used once, so
  // the right order is by falling number; it comes out only if the tracks are found at their true
  // place.
  song.title = std::string("A\0B", 3);
  program::Program& p = r.Load(song);
  EXPECT_EQ(p.loadResult, 0);
  EXPECT_EQ(r.SentSamples(), (std::vector<int>{4, 2, 1}));
}

TEST(SongLoaderTest, CorrectionGoesToTheMostUsedSamplesWithinTheBudget) {
  LoaderRig r;
  // 50000 bytes = 1563 units, 40000 = 1251, 60000 = 1876: the budget pass totals 4690.
  r.f.WriteFile("BANK.PDX", BuildPdx({{5, 50000}, {9, 40000}, {2, 60000}}));
  std::vector<uint8_t> notes(12, 5);
  // Sample 5 is used twelve times, 9 three times and 2 once. The first two are sent with bit 7 set
  // in AL, for correction, and the last goes without.
  notes.insert(notes.end(), {9, 9, 9, 2});
  r.f.Ready().pdxLoadMode = 1;
  r.Load(PcmSong("BANK", notes));
  auto sent = r.log->Of(kSendSample);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].al, 0x85);
  EXPECT_EQ(sent[1].al, 0x89);
  EXPECT_EQ(sent[2].al, 0x02);
  EXPECT_TRUE(r.Held().Get(5)->correction);
  EXPECT_FALSE(r.Held().Get(2)->correction);
}

TEST(SongLoaderTest, LongMdxFilesAreCutAt32768Bytes) {
  LoaderRig r;
  MdxSong song;
  song.voices.assign(40000, 0);
  program::Program& p = r.Load(song);
  EXPECT_EQ(p.loadResult, 0);
  auto sent = r.log->Of(0x02);
  ASSERT_EQ(sent.size(), 1u);
  // Cutting the song is no error: loadResult is 0 and the driver gets the first 32768 bytes.
  EXPECT_EQ(sent[0].cx, 32768);
}

TEST(SongLoaderTest, ErrorCodesAndTheirTexts) {
  LoaderRig r;
  {
    LoaderRig t;
    program::Program& p = t.f.Ready();
    std::strcpy(p.songFileName, "NONE.MDX");
    LoadSong(p);
    EXPECT_EQ(p.loadResult, kLoadNoFile);
  }
  {
    LoaderRig t;
    t.f.WriteFile("BAD.MDX", "no title end");
    program::Program& p = t.f.Ready();
    std::strcpy(p.songFileName, "BAD.MDX");
    LoadSong(p);
    EXPECT_EQ(p.loadResult, kLoadRefused);
  }
  {
    LoaderRig t;
    // Set before Load, since the machine is built from these settings on first use.
    t.f.config.dos.arenaParagraphs = 0x0800;  // 32 KB: no 64 KB block
    program::Program& p = t.Load(MdxSong{});
    EXPECT_EQ(p.loadResult, kLoadNoMemory);
  }
  EXPECT_STREQ(LoadErrorText(1), "buffer needs 64KB.");
  EXPECT_STREQ(LoadErrorText(2), "can't file open");
  EXPECT_STREQ(LoadErrorText(3), "buffer less than need");
  EXPECT_STREQ(LoadErrorText(4), "can't MML store");
  // Codes 5 and 6 share one text, while 9 gets the general one.
  EXPECT_STREQ(LoadErrorText(5), "can't read PDX-file");
  EXPECT_STREQ(LoadErrorText(6), "can't read PDX-file");
  EXPECT_STREQ(LoadErrorText(9), "MDX load error");
}

TEST(SongLoaderTest, DevicesAreInitialisedUnlessKeptByOption) {
  LoaderRig r;
  r.Load(MdxSong{});
  EXPECT_EQ(r.log->Of(0x0D).back().al, 0x04);
  r.log->calls.clear();
  r.f.Ready().envFlags |= program::EF_KEEP_DEVICE;
  r.Load(MdxSong{});
  // Other calls of this function may still occur, so each is checked for its AL value instead of
  // expecting none.
  for (auto c : r.log->Of(0x0D)) EXPECT_NE(c.al, 0x04);
}

}  // namespace
}  // namespace zovi::playback

namespace zovi::playback {
namespace {

// Songs kept in an archive load from it as from a folder: the bank beside the song in the
// archive, found whatever the case of its name; a song or bank whose data fail the
// archive's CRC does not load and says why.
TEST(SongLoaderTest, SongInAnArchiveLoadsWithItsBankOrSaysTheArchiveIsDamaged) {
  const std::string song = testing::BuildMdx(PcmSong("BANK", {0, 3}));
  // The archive stores this under a lower-case name while the song asks for BANK. Each sample is
  // used once, so 3 goes before 0.
  const std::string bank = BuildPdx({{0, 64}, {3, 96}});
  struct Case {
    const char* what;
    int spoil;  // 0 none, 1 the song's data, 2 the bank's data
    uint16_t result;
    std::vector<int> samples;
  } cases[] = {{"whole archive", 0, 0, {3, 0}},
               {"song damaged", 1, kLoadArchiveDamaged, {}},
               {"bank damaged", 2, kLoadArchiveDamaged, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string lzh = testing::StoredLzh({{"SONG.MDX", song}, {"bank.pdx", bank}});
    // Members are stored unpacked, so the song's bytes can be found in the archive as they are.
    // One bit of the last byte is flipped after the CRC was written; lengths and header stay
    // valid, and only the CRC can tell.
    if (c.spoil == 1) lzh[lzh.find(song) + song.size() - 1] ^= 0x40;
    if (c.spoil == 2) lzh[lzh.find(bank) + bank.size() - 1] ^= 0x40;
    LoaderRig r;
    r.f.WriteFile("SONGS.LZH", lzh);
    program::Program& p = r.f.Ready();
    // The log is set up by hand because the rig's Load would write the song as a loose file on the
    // drive.
    r.log = std::make_unique<DriverCallLog>(r.f.machine());
    // The archive is entered like a directory, and song and bank are then opened by their bare
    // names.
    ASSERT_EQ(platform::DosChDir(p.platform, "SONGS.LZH"), 0);
    std::strcpy(p.songFileName, "SONG.MDX");
    LoadSong(p);
    EXPECT_EQ(p.loadResult, c.result);
    // With a damaged bank no sample at all may reach the driver, so the damage has to be noticed
    // before the first one is sent.
    EXPECT_EQ(r.SentSamples(), c.samples);
  }
  EXPECT_STREQ(LoadErrorText(kLoadArchiveDamaged), "archive damaged");
}

}  // namespace
}  // namespace zovi::playback
