// The host's sound outputs: WAV files through libsndfile, FLAC files through libFLAC, and the
// SDL queue.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/audio/file_audio_sink.h"
#include "host/audio/sdl_audio_sink.h"
#include "host/audio_output.h"
#include "machine/sound/sound_system.h"
#include "support/temp_folder.h"

namespace zovi::host {
namespace {

// The process id keeps test processes that run side by side apart. Tests within one process get
// the same folder, so each removes it when done.
std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("zovi-audio-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Interleaved stereo, two floats a frame: the left channel climbs from -0.5 to just under 0.5 and
// the right is its negative, so swapped or doubled channels show. Of 1000 frames, frame 0 is
// (-0.5, 0.5) and frame 999 is (0.499, -0.499).
std::vector<float> Ramp(size_t frames) {
  std::vector<float> v(2 * frames);
  for (size_t i = 0; i < frames; ++i) {
    v[2 * i] = static_cast<float>(i) / frames - 0.5f;
    v[2 * i + 1] = -v[2 * i];
  }
  return v;
}

TEST(FileAudioSink, WritesSixteenBitWavAndFlacReadBackExactly) {
  const auto dir = TempDir();
  // The second name is in capitals, so the type has to be found from the suffix whatever its case.
  for (const char* name : {"out.wav", "OUT.FLAC"}) {
    const std::string path = (dir / name).string();
    const auto frames = Ramp(1000);
    {
      std::string error;
      auto sink = FileAudioSink::Open(path, 48000, &error);
      ASSERT_TRUE(sink) << error;
      sink->Write(frames.data(), 600);
      // Write counts frames but the pointer steps in floats: 600 frames are 1200 floats, so the
      // second piece starts where the first ended. A gap or overlap between two writes would show
      // in the comparison below.
      sink->Write(frames.data() + 1200, 400);
      EXPECT_TRUE(sink->Ok());
      EXPECT_EQ(sink->Frames(), 1000u);
    }
    // No Close is called here: the sink's destructor, at the end of the block above, has to finish
    // the file before it is opened for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_TRUE(f);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 1000);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK,
              std::string(name) == "out.wav" ? SF_FORMAT_WAV : SF_FORMAT_FLAC);
    std::vector<float> back(2000);
    EXPECT_EQ(sf_readf_float(f, back.data(), 1000), 1000);
    sf_close(f);
    // The margin is one 16-bit step, so rounding up or down both pass. ASSERT stops at the first
    // wrong sample instead of reporting up to 2000 of them.
    for (size_t i = 0; i < back.size(); ++i) ASSERT_NEAR(back[i], frames[i], 1.0 / 32768) << i;
  }
  std::filesystem::remove_all(dir);
}

TEST(FileAudioSink, WavAndFlacCarryTitleAlbumAndCommentTags) {
  const auto dir = TempDir();
  for (const char* name : {"tags.wav", "tags.flac"}) {
    const std::string path = (dir / name).string();
    {
      std::string error;
      auto sink = FileAudioSink::Open(path, 44100, &error);
      ASSERT_TRUE(sink) << error;
      // The tags are given before any sound is written. The Japanese title must come back byte for
      // byte, which shows that UTF-8 text goes through unchanged.
      EXPECT_TRUE(sink->SetTag(FileAudioSink::Tag::Title, "朝の散歩"));
      EXPECT_TRUE(sink->SetTag(FileAudioSink::Tag::Album, "Game Music"));
      EXPECT_TRUE(sink->SetTag(FileAudioSink::Tag::Comment, "PDX: van_a"));
      const auto frames = Ramp(100);
      sink->Write(frames.data(), 100);
    }
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_TRUE(f) << name;
    // sf_get_string gives null for a tag that the file lacks. Turning that into an empty string
    // makes a missing tag fail the comparison, where building a std::string from null would be
    // undefined.
    auto tag = [&](int kind) {
      const char* s = sf_get_string(f, kind);
      return std::string(s ? s : "");
    };
    EXPECT_EQ(tag(SF_STR_TITLE), "朝の散歩") << name;
    EXPECT_EQ(tag(SF_STR_ALBUM), "Game Music") << name;
    EXPECT_EQ(tag(SF_STR_COMMENT), "PDX: van_a") << name;
    sf_close(f);
  }
  std::filesystem::remove_all(dir);
}

// Returns the file's interleaved 16-bit samples, or none if it cannot be opened. libsndfile counts
// in frames, hence the factor of the channels; the second resize cuts the vector to what was
// really read, so a short file shows as a shorter result.
std::vector<int16_t> Decoded(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<int16_t> s(size_t(info.frames * info.channels));
  s.resize(size_t(sf_readf_short(f, s.data(), info.frames) * info.channels));
  sf_close(f);
  return s;
}

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Our FLAC writer and libsndfile's WAV writer turn floats into the same 16-bit samples: at
// and beyond full scale, at half steps (which libsndfile rounds down), below a step, a NaN.
TEST(FileAudioSink, FlacHoldsTheSamplesOfAWavOfTheSameSound) {
  testing::TempFolder dir;
  std::vector<float> frames = {1.0f,  -1.0f, 1.5f,     -1.5f,     0.99999f, -0.99999f,
                               0.5f,  -0.5f, 1e-9f,    -1e-9f,    -1e-12f,  0.0f,
                               -0.0f, NAN,   INFINITY, -INFINITY, 0.25f,    -0.75f};
  // Dividing by 65536 gives multiples of half a 16-bit step: odd values of i lie exactly between
  // two samples, even ones exactly on a sample.
  for (int i = -40000; i <= 40000; ++i) frames.push_back(float(i) / 65536.0f);  // half steps
  // The factor 1.1 takes the peaks of the sine past full scale, so clipping is also met in the
  // middle of ordinary sound.
  for (int i = 0; i < 20000; ++i) frames.push_back(std::sin(float(i) * 0.37f) * 1.1f);
  // Write takes whole stereo frames. The 18 + 80001 + 20000 values above make an odd count, so one
  // zero is added, giving 50010 frames.
  if (frames.size() % 2) frames.push_back(0);
  for (const char* name : {"s.wav", "s.flac"}) {
    std::string error;
    auto sink = FileAudioSink::Open((dir.path() / name).string(), 44100, &error);
    ASSERT_TRUE(sink) << error;
    sink->Write(frames.data(), frames.size() / 2);
    ASSERT_TRUE(sink->Close(&error)) << error;
  }
  const auto wav = Decoded((dir.path() / "s.wav").string());
  // This comes before the comparison because Decoded returns an empty vector for a file it cannot
  // open: two unreadable files would otherwise count as equal.
  ASSERT_EQ(wav.size(), frames.size());
  ASSERT_EQ(Decoded((dir.path() / "s.flac").string()), wav);
  // Full scale is not symmetric in 16 bits: 1.0 would be 32768 and is clipped to 32767, while -1.0
  // fits as -32768.
  EXPECT_EQ(wav[0], 32767);
  EXPECT_EQ(wav[1], -32768);
  // STREAMINFO (after "fLaC" and its header) ends with the sound's MD5, left zero: not known.
  const std::string flac = Bytes(dir.path() / "s.flac");
  // The marker takes 4 bytes, the block header 4 and STREAMINFO 34, which makes 42. The MD5 is the
  // last 16 of them and so starts at 26.
  ASSERT_GT(flac.size(), 42u);
#if ZOVI_FLAC_SET_DO_MD5
  EXPECT_EQ(flac.substr(26, 16), std::string(16, '\0'));
#else
  // Unless told otherwise, libFLAC computes the MD5 itself, so without the switch the field is
  // filled in.
  EXPECT_NE(flac.substr(26, 16), std::string(16, '\0'));
#endif
}

// The level is flac(1)'s 0-8, set before the sound: a higher one, a smaller file of the same
// sound; the room asked for follows the tags as a PADDING block.
TEST(FileAudioSink, FlacLevelsAndTheRoomKeptAfterTheTags) {
  testing::TempFolder dir;
  std::vector<float> frames;
  for (int i = 0; i < 44100; ++i) {
    const float v = 0.5f * std::sin(float(i) * 0.05f) + 0.2f * std::sin(float(i) * 0.31f);
    frames.insert(frames.end(), {v, -v});
  }
  std::map<int, uintmax_t> sizes;
  // Level 0 has to come first: its file is the reference that the decoded sound of both passes is
  // compared with.
  for (int level : {0, 8}) {
    const auto path = dir.path() / ("l" + std::to_string(level) + ".flac");
    std::string error;
    auto sink = FileAudioSink::Open(path.string(), 44100, &error);
    ASSERT_TRUE(sink) << error;
    // A refused level must leave the sink usable: the valid level, the tag and the room are all
    // accepted after it.
    EXPECT_FALSE(sink->SetCompressionLevel(9));
    EXPECT_TRUE(sink->SetCompressionLevel(level));
    EXPECT_TRUE(sink->SetTag(FileAudioSink::Tag::Title, "T"));
    EXPECT_TRUE(sink->ReserveTagRoom(100));
    sink->Write(frames.data(), frames.size() / 2);
    EXPECT_FALSE(sink->SetCompressionLevel(level)) << "too late: the sound has begun";
    ASSERT_TRUE(sink->Close(&error)) << error;
    sizes[level] = std::filesystem::file_size(path);
    EXPECT_EQ(Decoded(path.string()), Decoded((dir.path() / "l0.flac").string()));
    // fLaC, STREAMINFO, VORBIS_COMMENT (not the last), then PADDING of 100 bytes, the last.
    const std::string b = Bytes(path);
    // The block after STREAMINFO starts at 42 with a type byte and a 24-bit big-endian length. The
    // two low bytes of the length are enough for so small a tag block.
    const size_t comments = 42,
                 length = size_t(uint8_t(b[comments + 3])) | size_t(uint8_t(b[comments + 2])) << 8;
    // Type 4 is VORBIS_COMMENT. The top bit of this byte would mark the last block, so plain 4
    // also says that another one follows.
    EXPECT_EQ(b[comments], 4);
    // The next header lies past the 4 header bytes and the block's contents. 0x81 is the
    // last-block bit with type 1, PADDING, and 0x64 is the length of 100.
    EXPECT_EQ(b.substr(comments + 4 + length, 4), std::string("\x81\0\0\x64", 4));
  }
  EXPECT_GT(sizes[0], sizes[8]);
  // A WAV file has neither levels nor a padding block, and the sink answers false instead of
  // ignoring the request. The error string may be null.
  auto wav = FileAudioSink::Open((dir.path() / "w.wav").string(), 44100, nullptr);
  EXPECT_FALSE(wav->SetCompressionLevel(5));
  EXPECT_FALSE(wav->ReserveTagRoom(100));
}

// A full disk is said, when the file is made (libsndfile writes WAV's header at once) or when
// it is finished.
TEST(FileAudioSink, AFailedWriteIsSaid) {
  for (const char* name : {"full.wav", "full.flac"}) {
    // /dev/full can be opened like a file, but writes to it fail with ENOSPC. As the sink gets
    // only a descriptor, the name beside it serves to choose the type.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string error;
    // Open may fail already, or succeed and leave the failure to Close. Both ways must put the
    // same text in error, which is checked after the branch.
    if (auto sink = FileAudioSink::Open(fd, name, 44100, &error)) {
      const auto frames = Ramp(44100);
      sink->Write(frames.data(), 44100);
      EXPECT_FALSE(sink->Close(&error)) << name;
    }
    EXPECT_EQ(error, "No space left on device") << name;
    ::close(fd);
  }
}

TEST(FileAudioSink, RefusesUnknownTypesAndUnwritablePaths) {
  std::string error;
  EXPECT_FALSE(FileAudioSink::Open("/tmp/zovi-sound.mp3", 48000, &error));
  EXPECT_NE(error.find("unknown sound file type"), std::string::npos) << error;
  error.clear();
  // Each type is tried, as the two are written through different libraries and must still report
  // the same system error.
  for (const char* path : {"/nonexistent-dir/x.wav", "/nonexistent-dir/x.flac"}) {
    EXPECT_FALSE(FileAudioSink::Open(path, 48000, &error));
    EXPECT_EQ(error, "No such file or directory") << path;  // the caller names the file
  }
}

// The sound file is written beside its name and put in place whole: a link planted under the
// name is replaced, never written through, and nothing is left beside it.
TEST(AudioOutput, AFileReplacesALinkOfItsNameAndLeavesItsTargetAlone) {
  testing::TempFolder dir;
  const std::filesystem::path out = dir.path() / "run.wav", victim = dir.path() / "victim";
  { std::ofstream(victim) << "keep"; }
  // The link stands under the output's name before the run. Opening that name for writing in the
  // usual way would follow it and overwrite the victim.
  std::filesystem::create_symlink(victim, out);
  sound::SoundSystem sound;
  std::string warning, error;
  std::unique_ptr<AudioOutput> audio =
      AudioOutput::Open(sound, AudioMode::File, out.string(), warning, error);
  ASSERT_TRUE(audio) << error;
  const std::vector<float> ramp = Ramp(480);
  audio->Write(ramp.data(), 480);
  // Finish returns an error text, empty on success. The checks on the finished file come after it.
  EXPECT_TRUE(audio->Finish().empty());
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(out));
  SF_INFO info{};
  SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_TRUE(f);
  EXPECT_EQ(info.frames, 480);
  sf_close(f);
  // The two entries are the victim and run.wav; a temporary file left behind would be a third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(SdlAudioSink, QueuesFramesOnTheDummyDriver) {
  // The last argument, 0, keeps a driver that the caller has already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto sink = SdlAudioSink::Open(48000, &error);
  if (!sink) GTEST_SKIP() << "no SDL audio here: " << error;
  // The queue aims at 40 ms of sound, 1920 frames at 48000 Hz. The rate is asked of the sink and
  // not taken from the request.
  EXPECT_EQ(sink->TargetFrames(), static_cast<size_t>(sink->Rate()) * 40 / 1000);
  // Paused before the write, the device takes nothing from the queue, so the count below is exact
  // and does not depend on timing.
  sink->SetPaused(true);
  const auto frames = Ramp(1920);
  sink->Write(frames.data(), 1920);
  EXPECT_EQ(sink->QueuedFrames(), 1920u);
}

}  // namespace
}  // namespace zovi::host
