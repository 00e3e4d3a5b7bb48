// Loudness and the FLAC file's tags: ReplayGain by EBU R128 for a song and for the songs of a
// folder, written as Vorbis comments with upper-case keys, none in WAV or when not asked for;
// FLAC's compression level.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "batch.h"
#include "captured_run.h"
#include "flac_comments.h"
#include "loudness.h"
#include "support/mdx_builder.h"
#include "support/temp_folder.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

// A 1 kHz sine of `dbfs` peak in both channels for `seconds` at 48 kHz.
void Sine(Loudness& l, double dbfs, double seconds) {
  // Decibels of amplitude, hence the 20: -23 dBFS gives a peak of about 0.071.
  const double a = std::pow(10.0, dbfs / 20);
  std::vector<float> frames;
  for (int i = 0; i < int(48000 * seconds); ++i) {
    const float v = float(a * std::sin(2 * M_PI * 1000 * i / 48000.0));
    frames.insert(frames.end(), {v, v});
  }
  // Write counts frames, not floats: 3 seconds are 288000 floats but 144000 frames.
  l.Write(frames.data(), frames.size() / 2);
}

TEST(LoudnessTest, TheGainBringsTheSoundToMinus18Lufs) {
  // By EBU R128 a 1 kHz sine of A dBFS peak in both channels is A LUFS.
  for (double dbfs : {-23.0, -18.0, -10.0}) {
    Loudness l(48000, nullptr);
    Sine(l, dbfs, 3);
    // The gain is what is missing to -18: +5 dB for the sine at -23, 0 at -18 and -8 at -10.
    ASSERT_TRUE(l.GainDb()) << dbfs;
    EXPECT_NEAR(*l.GainDb(), -18 - dbfs, 0.1) << dbfs;
  }
  // One second of digital silence lies under the absolute gate of EBU R128, so there is no
  // loudness to measure and the gain must be empty rather than huge.
  Loudness silent(48000, nullptr);
  std::vector<float> zeros(2 * 48000);
  silent.Write(zeros.data(), 48000);
  EXPECT_FALSE(silent.GainDb());

  // Energies of 0.0050 and 0.0501 average 0.0276, or -15.6 dB, so the album gain is about -2.4 dB.
  // The soft sine stays less than 10 dB under that mean, so the relative gate of R128 does not
  // drop it.
  Loudness soft(48000, nullptr), loud(48000, nullptr);
  Sine(soft, -23, 3);
  Sine(loud, -13, 3);
  // The album is the two together: their mean energy, 2.6 dB below the loud one's.
  const auto album = Loudness::AlbumGainDb({&soft, &loud});
  ASSERT_TRUE(album);
  EXPECT_NEAR(*album, -18 - (-13 - 2.6), 0.15);
}

class ReplayGainTest : public ::testing::Test {
 protected:
  // The folder must exist before Song opens a file in it, and its name is the ALBUM tag the tests
  // expect.
  void SetUp() override { fs::create_directories(root / "game"); }

  // A note of voice 1 (algorithm 7, every slot at full level) at volume `volume` (0-15).
  static void Song(const fs::path& path, uint8_t volume) {
    testing::MdxSong song;
    song.title = "T";
    // A voice is its number, the algorithm and the slot mask, then six groups of four bytes, one
    // byte a slot. Bytes 7 to 10 are the total levels, an attenuation, so the zeros left there
    // mean full level.
    std::vector<uint8_t> voice(27, 0);
    voice[0] = 1;
    voice[1] = 7;
    voice[2] = 0x0F;
    for (size_t k = 0; k < 4; ++k) {
      voice[3 + k] = 0x01;
      voice[11 + k] = 0x1F;
      voice[23 + k] = 0x0F;
    }
    song.voices = voice;
    // Voice and volume are set before the note they apply to; F1h 00h ends the track.
    song.tracks[0] = {0xFD, 0x01, 0xFB, volume, 0xB6, 0xBF, 0xF1, 0x00};
    std::ofstream(path, std::ios::binary) << testing::BuildMdx(song);
  }
  // The file's Vorbis comments, key to value; empty when it has none or is no FLAC file.
  static std::map<std::string, std::string> Comments(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), {});
    // Vorbis comment lengths are little-endian, unlike the big-endian ones of FLAC blocks. The
    // casts through uint8_t keep a byte of 80h or more from being sign-extended.
    auto le32 = [&d](size_t at) {
      return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
             uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
    };
    std::map<std::string, std::string> out;
    if (d.compare(0, 4, "fLaC") != 0) return out;
    for (size_t i = 4; i + 4 <= d.size();) {
      const uint8_t h = uint8_t(d[i]);
      // The length is 24 bits, high byte first, and leaves out the 4-byte block header: 00 10 00
      // is 4096.
      const size_t n = size_t(uint8_t(d[i + 1])) << 16 | uint8_t(d[i + 2]) << 8 | uint8_t(d[i + 3]);
      if ((h & 0x7F) == 4) {
        // Past the block header (4), the vendor length (4) and the vendor string itself lies the
        // number of comments.
        size_t at = i + 8 + le32(i + 4);
        const uint32_t count = le32(at);
        at += 4;
        for (uint32_t k = 0; k < count; ++k) {
          const std::string c = d.substr(at + 4, le32(at));
          // Split at the first '=', so a value may hold more of them.
          out[c.substr(0, c.find('='))] = c.substr(c.find('=') + 1);
          at += 4 + le32(at);
        }
      }
      i += 4 + n;
      // The top bit marks the last metadata block; what follows is audio and must not be read as
      // block headers.
      if (h & 0x80) break;
    }
    return out;
  }
  // Decodes the whole file instead of believing its header: a file that does not open, or gives
  // fewer frames than it declares, returns -1 and so fails the callers' `> 0` checks.
  static sf_count_t Frames(const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return -1;
    std::vector<float> all(size_t(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    return read == info.frames ? read : -1;
  }
  int Run(const std::vector<std::string>& inputs, const fs::path& out, const std::string& type,
          const RenderOptions& o = {}) {
    const CapturedRun run = Captured([&] { return RunBatch(PlanBatch(inputs, out, type), o, 2); });
    // Kept in the fixture so that an assertion on the status can print what this run reported; the
    // next run overwrites it.
    errors = run.errors;
    return run.status;
  }
  // The unit is checked first because stod stops at the space and would accept any unit: "-1.00
  // dB" gives -1. The text must be at least three characters long.
  static double Db(const std::string& gain) {
    EXPECT_EQ(gain.substr(gain.size() - 3), " dB") << gain;
    return std::stod(gain);
  }

  const testing::TempFolder folder{"zovi-replaygain"};
  const fs::path root = folder.path();
  std::string errors;
};

TEST_F(ReplayGainTest, FlacFilesOfOneFolderCarryTheSongsAndTheAlbumsGain) {
  Song(root / "game" / "LOUD.MDX", 15);
  Song(root / "game" / "SOFT.MDX", 12);
  ASSERT_EQ(Run({(root / "game").string()}, root / "out", "flac"), 0) << errors;
  const auto loud = Comments(root / "out" / "LOUD.flac");
  const auto soft = Comments(root / "out" / "SOFT.flac");
  for (const auto* c : {&loud, &soft}) {
    EXPECT_EQ(c->at("TITLE"), "T");
    EXPECT_EQ(c->at("ALBUM"), "game");
    for (const char* key : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK",
                            "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK"})
      EXPECT_EQ(c->count(key), 1u) << key;
  }
  const double loudGain = Db(loud.at("REPLAYGAIN_TRACK_GAIN"));
  const double softGain = Db(soft.at("REPLAYGAIN_TRACK_GAIN"));
  const double album = Db(loud.at("REPLAYGAIN_ALBUM_GAIN"));
  EXPECT_GT(softGain, loudGain + 3) << "the softer song is raised more";
  EXPECT_EQ(soft.at("REPLAYGAIN_ALBUM_GAIN"), loud.at("REPLAYGAIN_ALBUM_GAIN"));
  // The album's loudness is a mean over both songs, so its gain falls between theirs.
  EXPECT_GT(album, loudGain);
  EXPECT_LT(album, softGain);
  const double loudPeak = std::stod(loud.at("REPLAYGAIN_TRACK_PEAK"));
  EXPECT_GT(loudPeak, std::stod(soft.at("REPLAYGAIN_TRACK_PEAK")));
  EXPECT_LE(loudPeak, 1.0);
  // The album's peak is that of its loudest song, so the soft file must carry the loud one's
  // figure.
  EXPECT_EQ(std::stod(soft.at("REPLAYGAIN_ALBUM_PEAK")), loudPeak);
  EXPECT_GT(Frames(root / "out" / "LOUD.flac"), 0) << "the sound is whole after the rewrite";
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "out"), {}), 2) << "nothing left beside";
}

TEST_F(ReplayGainTest, NoGainInWavFilesNorWhenNotAskedNorAnAlbumOfTwoFolders) {
  Song(root / "game" / "A.MDX", 15);
  fs::create_directories(root / "other");
  Song(root / "other" / "B.MDX", 15);
  ASSERT_EQ(Run({(root / "game").string()}, root / "wav", "wav"), 0) << errors;
  std::ifstream in(root / "wav" / "A.wav", std::ios::binary);
  const std::string wav((std::istreambuf_iterator<char>(in)), {});
  // The raw bytes are searched, so the key would be found in whatever chunk it stood.
  EXPECT_EQ(wav.find("REPLAYGAIN"), std::string::npos);
  EXPECT_NE(wav.find("game"), std::string::npos) << "the WAV file keeps its tags";

  RenderOptions none;
  none.replayGain = false;
  ASSERT_EQ(Run({(root / "game").string()}, root / "none", "flac", none), 0) << errors;
  // The whole map is compared: one tag too many fails as surely as a missing one.
  EXPECT_EQ(Comments(root / "none" / "A.flac"),
            (std::map<std::string, std::string>{{"ALBUM", "game"}, {"TITLE", "T"}}));

  // Each song still gets its own gain, but songs from two folders make no album, so the album keys
  // must be absent.
  ASSERT_EQ(Run({(root / "game").string(), (root / "other").string()}, root / "two", "flac"), 0);
  for (const char* name : {"A.flac", "B.flac"}) {
    const auto c = Comments(root / "two" / name);
    EXPECT_EQ(c.count("REPLAYGAIN_TRACK_GAIN"), 1u) << name;
    EXPECT_EQ(c.count("REPLAYGAIN_ALBUM_GAIN"), 0u) << name;
  }
}

TEST_F(ReplayGainTest, CommentsAreReplacedBesideAndAFileThatIsNotFlacIsLeftAsItWas) {
  Song(root / "game" / "A.MDX", 15);
  ASSERT_EQ(RenderSong({root / "game" / "A.MDX", root / "a.flac", {}}, {}).status, 0);
  const sf_count_t frames = Frames(root / "a.flac");
  std::string reason;
  // Source and target are the same path. The new comments replace the old set whole: ALBUM and the
  // gains of the render are gone, and the frame count shows that the audio survived.
  ASSERT_TRUE(WriteFlacComments(root / "a.flac", root / "a.flac",
                                {{"TITLE", "new"}, {"ARTIST", "someone"}}, &reason))
      << reason;
  EXPECT_EQ(Comments(root / "a.flac"),
            (std::map<std::string, std::string>{{"ARTIST", "someone"}, {"TITLE", "new"}}));
  EXPECT_EQ(Frames(root / "a.flac"), frames);

  std::ofstream(root / "b.flac") << "not a FLAC file";
  EXPECT_FALSE(WriteFlacComments(root / "b.flac", root / "b.flac", {{"TITLE", "x"}}, &reason));
  EXPECT_EQ(reason, "not a FLAC file");
  std::ifstream in(root / "b.flac");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not a FLAC file");
  // The three are the folder `game`, a.flac and b.flac; a working file left behind would be a
  // fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 3) << "nothing left beside";
}

// The song's gain goes into the room kept after the tags, in the file not yet in place: the
// audio does not move. A file that is not FLAC, or keeps no room, is left as it was.
TEST_F(ReplayGainTest, CommentsArePutInTheRoomKeptAfterThemAndNothingElseMoves) {
  Song(root / "game" / "A.MDX", 15);
  ASSERT_EQ(RenderSong({root / "game" / "A.MDX", root / "a.flac", {}}, {}).status, 0);
  RenderOptions none;
  none.replayGain = false;
  ASSERT_EQ(RenderSong({root / "game" / "A.MDX", root / "none.flac", {}}, none).status, 0);
  EXPECT_EQ(Comments(root / "a.flac").count("REPLAYGAIN_TRACK_GAIN"), 1u);
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string before = read(root / "a.flac");
  // The type is written tools::Comments because plain Comments here is the fixture's function. The
  // first two cases share a.flac, so the second starts from the file the first has changed.
  const std::vector<std::pair<const char*, tools::Comments>> cases = {
      {"a.flac", {{"TITLE", "new"}, {"REPLAYGAIN_ALBUM_GAIN", "-1.00 dB"}}},
      {"a.flac", {{"TITLE", std::string(200, 'x')}}},  // more than the room
      {"none.flac", {{"TITLE", "T"}}},                 // no room kept
      {"b.flac", {{"TITLE", "x"}}}};                   // not FLAC
  std::ofstream(root / "b.flac") << "not a FLAC file";
  for (const auto& [name, comments] : cases) {
    // Read anew each round, while `before` stays the file as rendered.
    const std::string was = read(root / name);
    const int fd = ::open((root / name).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string reason;
    const bool put = PutFlacComments(fd, comments, &reason);
    ::close(fd);
    const std::string now = read(root / name);
    EXPECT_EQ(now.size(), was.size()) << name;
    // Two comments mark the one case that fits the room; the other a.flac case has a single,
    // overlong one.
    if (std::string(name) == "a.flac" && comments.size() == 2) {
      ASSERT_TRUE(put) << reason;
      EXPECT_EQ(Comments(root / name),
                (std::map<std::string, std::string>{{"REPLAYGAIN_ALBUM_GAIN", "-1.00 dB"},
                                                    {"TITLE", "new"}}));
      // This compares the last 4096 bytes of the file. With the size unchanged, an equal tail
      // means those bytes neither moved nor changed; decoding the file then covers the rest.
      const size_t audio = before.size() - 4096;
      EXPECT_EQ(now.substr(audio), before.substr(audio)) << "the frames stay where they were";
      EXPECT_GT(Frames(root / name), 0);
      continue;
    }
    EXPECT_FALSE(put) << name;
    EXPECT_EQ(reason, std::string(name) == "b.flac" ? "not a FLAC file" : "no room for the tags");
    // A refusal must come before any write: not one byte of the file may differ.
    EXPECT_EQ(now, was) << name;
  }
}

// A FLAC render holds the samples of the WAV render of the same song, ReplayGain measured or not.
TEST_F(ReplayGainTest, AFlacRenderHoldsTheSamplesOfTheWavRender) {
  Song(root / "game" / "A.MDX", 15);
  // A file that does not open gives an empty list, and a short read a shorter one, so either shows
  // up as a difference from the other render.
  auto samples = [](const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    std::vector<short> s(f ? size_t(info.frames * info.channels) : 0);
    if (f) s.resize(size_t(sf_readf_short(f, s.data(), info.frames) * info.channels));
    if (f) sf_close(f);
    return s;
  };
  ASSERT_EQ(RenderSong({root / "game" / "A.MDX", root / "a.wav", {}}, {}).status, 0);
  const std::vector<short> wav = samples(root / "a.wav");
  // Guards the comparisons below, which two empty lists would pass.
  ASSERT_GT(wav.size(), 44100u);
  for (bool replayGain : {true, false}) {
    RenderOptions o;
    o.replayGain = replayGain;
    ASSERT_EQ(RenderSong({root / "game" / "A.MDX", root / "a.flac", {}}, o).status, 0);
    EXPECT_EQ(samples(root / "a.flac"), wav) << replayGain;
  }
}

TEST_F(ReplayGainTest, AHigherFlacLevelWritesASmallerFileOfTheSameSound) {
  Song(root / "game" / "A.MDX", 15);
  // Keyed by level, so a kFlacLevel equal to 0 or 8 would just fill the same entry again.
  std::map<int, uintmax_t> sizes;
  for (int level : {0, kFlacLevel, 8}) {
    RenderOptions o;
    o.flacLevel = level;
    const fs::path out = root / ("l" + std::to_string(level) + ".flac");
    ASSERT_EQ(RenderSong({root / "game" / "A.MDX", out, {}}, o).status, 0);
    sizes[level] = fs::file_size(out);
    EXPECT_GT(Frames(out), 0);
  }
  // Only the two extremes must differ in size; the default level may tie with level 0.
  EXPECT_GT(sizes[0], sizes[8]);
  EXPECT_GE(sizes[0], sizes[kFlacLevel]);
}

}  // namespace
}  // namespace zovi::tools
