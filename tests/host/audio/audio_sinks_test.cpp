// The host's sound outputs: files through libsndfile and the SDL queue.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/audio/file_audio_sink.h"
#include "host/audio/sdl_audio_sink.h"
#include "host/audio_output.h"
#include "machine/sound/sound_system.h"
#include "support/temp_folder.h"

namespace zovi::host {
namespace {

std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("zovi-audio-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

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
  for (const char* name : {"out.wav", "OUT.FLAC"}) {
    const std::string path = (dir / name).string();
    const auto frames = Ramp(1000);
    {
      std::string error;
      auto sink = FileAudioSink::Open(path, 48000, &error);
      ASSERT_TRUE(sink) << error;
      sink->Write(frames.data(), 600);
      sink->Write(frames.data() + 1200, 400);
      EXPECT_TRUE(sink->Ok());
      EXPECT_EQ(sink->Frames(), 1000u);
    }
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
      EXPECT_TRUE(sink->SetTag(FileAudioSink::Tag::Title, "朝の散歩"));
      EXPECT_TRUE(sink->SetTag(FileAudioSink::Tag::Album, "Game Music"));
      EXPECT_TRUE(sink->SetTag(FileAudioSink::Tag::Comment, "PDX: van_a"));
      const auto frames = Ramp(100);
      sink->Write(frames.data(), 100);
    }
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_TRUE(f) << name;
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

TEST(FileAudioSink, RefusesUnknownTypesAndUnwritablePaths) {
  std::string error;
  EXPECT_FALSE(FileAudioSink::Open("/tmp/zovi-sound.mp3", 48000, &error));
  EXPECT_NE(error.find("unknown sound file type"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(FileAudioSink::Open("/nonexistent-dir/x.wav", 48000, &error));
  EXPECT_EQ(error, "No such file or directory");  // the caller names the file
}

// The sound file is written beside its name and put in place whole: a link planted under the
// name is replaced, never written through, and nothing is left beside it.
TEST(AudioOutput, AFileReplacesALinkOfItsNameAndLeavesItsTargetAlone) {
  testing::TempFolder dir;
  const std::filesystem::path out = dir.path() / "run.wav", victim = dir.path() / "victim";
  { std::ofstream(victim) << "keep"; }
  std::filesystem::create_symlink(victim, out);
  sound::SoundSystem sound;
  std::string warning, error;
  std::unique_ptr<AudioOutput> audio =
      AudioOutput::Open(sound, AudioMode::File, out.string(), warning, error);
  ASSERT_TRUE(audio) << error;
  const std::vector<float> ramp = Ramp(480);
  audio->Write(ramp.data(), 480);
  EXPECT_TRUE(audio->Finish().empty());
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(out));
  SF_INFO info{};
  SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_TRUE(f);
  EXPECT_EQ(info.frames, 480);
  sf_close(f);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(SdlAudioSink, QueuesFramesOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto sink = SdlAudioSink::Open(48000, &error);
  if (!sink) GTEST_SKIP() << "no SDL audio here: " << error;
  EXPECT_EQ(sink->TargetFrames(), static_cast<size_t>(sink->Rate()) * 40 / 1000);
  sink->SetPaused(true);
  const auto frames = Ramp(1920);
  sink->Write(frames.data(), 1920);
  EXPECT_EQ(sink->QueuedFrames(), 1920u);
}

}  // namespace
}  // namespace zovi::host
