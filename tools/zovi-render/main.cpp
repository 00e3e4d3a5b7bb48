// zovi-render: renders an MDX song through the machine's own driver to WAV or FLAC, on a
// virtual clock, until the driver reports the end.
//
// Exit status: 0 done, 1 usage, 2 song unreadable or refused (anything but a regular file of
// at most 64 KB, or not an MDX), 3 output not writable, 70 an internal error (one line).
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/file_audio_sink.h"
#include "host/guarded_main.h"
#include "host/settings.h"
#include "keylog.h"
#include "level_meter.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/mdx_file.h"
#include "machine/sound/sound_system.h"
#include "pdx_bank.h"
#include "platform/driver.h"
#include "song_input.h"

namespace {

using namespace zovi;
namespace fs = std::filesystem;

constexpr uint16_t kMdxSeg = 0x2000;     // 64 KB for the song
constexpr uint16_t kSampleSeg = 0x3000;  // 64 KB for one sample at a time
constexpr double kTailSeconds = 0.25;    // release after the end

struct Options {
  std::string song, out, keylog, pdxDir;
  int loops = 2;
  bool noFade = false;
  double seconds = 600;
  int rate = 44100;
  sound::OutputFilter filter = sound::OutputFilter::kX68000;
  double gainDb = 0;
};

void Progress(double seconds, double max, bool tty) {
  if (!tty) return;
  const int width = 40;
  const int filled = max > 0 ? int(width * std::min(1.0, seconds / max)) : 0;
  std::fprintf(stderr, "\r[%-*s] %7.1f s", width, std::string(size_t(filled), '#').c_str(),
               seconds);
}

int SendSamples(platform::Platform& p, const std::string& pdxName, const Options& o) {
  if (pdxName.empty()) return 0;
  std::vector<fs::path> dirs{
      fs::path(o.song).parent_path().empty() ? fs::path(".") : fs::path(o.song).parent_path()};
  if (!o.pdxDir.empty()) dirs.emplace_back(o.pdxDir);
  if (const char* dor = std::getenv("DOR")) dirs.emplace_back(dor);
  const auto found = tools::FindPdx(pdxName, dirs);
  if (!found) {
    std::fprintf(stderr, "zovi-render: warning: PDX bank \"%s\" not found\n", pdxName.c_str());
    return 0;
  }
  std::vector<uint8_t> file;
  if (!tools::ReadFile(*found, file)) {
    std::fprintf(stderr, "zovi-render: warning: cannot read %s\n", found->c_str());
    return 0;
  }
  int sent = 0;
  for (const auto& e : tools::ReadPdx(file)) {
    p.machine->memory().WriteBlock(machine::FarPtr{kSampleSeg, 0}, e.data.data(), e.data.size());
    platform::DriverSendPdxSample(p, uint8_t(e.number), true, platform::FarPtr{kSampleSeg, 0},
                                  uint16_t(e.data.size()));
    ++sent;
  }
  return sent;
}

int Render(const Options& o) {
  std::vector<uint8_t> mdx;
  std::string reason;
  if (!tools::ReadSongInput(o.song, mdx, &reason)) {
    std::fprintf(stderr, "zovi-render: cannot read %s: %s\n", o.song.c_str(), reason.c_str());
    return 2;
  }
  const auto song = machine::mxdrv::ParseMdx(mdx, &reason);
  if (!song) {
    std::fprintf(stderr, "zovi-render: %s refused: %s\n", o.song.c_str(), reason.c_str());
    return 2;
  }

  machine::MachineConfig config;
  config.driver.loops = o.loops;
  machine::Machine m(config);
  platform::Platform p{&m};
  m.sound().SetOutputRate(o.rate);
  m.sound().SetFilter(o.filter);
  m.sound().SetGainDb(o.gainDb);

  std::unique_ptr<host::FileAudioSink> file;
  if (!o.out.empty()) {
    std::string error;
    file = host::FileAudioSink::Open(o.out, m.sound().OutputRate(), &error);
    if (!file) {
      std::fprintf(stderr, "zovi-render: cannot write %s: %s\n", o.out.c_str(), error.c_str());
      return 3;
    }
  }
  tools::LevelMeter meter(file.get());
  m.sound().SetSink(&meter);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> keylogFile(nullptr, std::fclose);
  std::unique_ptr<tools::KeyLog> keylog;
  if (!o.keylog.empty()) {
    keylogFile.reset(std::fopen(o.keylog.c_str(), "w"));
    if (!keylogFile) {
      std::fprintf(stderr, "zovi-render: cannot write %s\n", o.keylog.c_str());
      return 3;
    }
    keylog = std::make_unique<tools::KeyLog>(keylogFile.get());
    m.driver().SetObserver(keylog.get());
  }

  m.memory().WriteBlock(machine::FarPtr{kMdxSeg, 0}, mdx.data(), mdx.size());
  if (platform::DriverSendMdx(p, platform::FarPtr{kMdxSeg, 0}, uint16_t(mdx.size())) != 0) {
    std::fprintf(stderr, "zovi-render: the driver refused %s\n", o.song.c_str());
    return 2;
  }
  const int samples = SendSamples(p, song->pdxName, o);
  m.driver().SetLoopLimit(o.loops, !o.noFade);
  platform::DriverPlay(p);

  const bool tty = isatty(STDERR_FILENO);
  const uint64_t start = m.clock().Now();
  const uint64_t limit = uint64_t(o.seconds * machine::kSampleRate);
  const uint64_t step = machine::kSampleRate / 50;
  int frame = 0;
  while (m.clock().Now() - start < limit && !m.driver().EndState()) {
    m.clock().Advance(step);
    m.Service();
    if (++frame % 25 == 0)
      Progress(double(m.clock().Now() - start) / machine::kSampleRate, o.seconds, tty);
  }
  const bool ended = m.driver().EndState();
  const uint64_t last = ended ? m.driver().EndSample() : m.clock().Now();
  const double length = double(last - start) / machine::kSampleRate;
  platform::DriverStop(p);
  m.clock().Advance(uint64_t(kTailSeconds * machine::kSampleRate));
  m.Service();
  m.sound().Flush();
  if (tty) std::fputc('\n', stderr);
  if (keylogFile) keylog.reset();
  if (file && !file->Ok()) {
    std::fprintf(stderr, "zovi-render: cannot write %s: %s\n", o.out.c_str(),
                 file->Error().c_str());
    return 3;
  }
  std::printf("%s: %.3f s%s, %d samples%s, peak %.1f dBFS, RMS %.1f dBFS, %llu clipped\n",
              o.song.c_str(), length, ended ? "" : " (time limit)", samples,
              song->pdxName.empty() ? "" : (samples ? "" : " (PDX missing)"), meter.PeakDb(),
              meter.RmsDb(), static_cast<unsigned long long>(meter.Clipped()));
  if (meter.Clipped() > 0)
    std::fprintf(stderr,
                 "zovi-render: warning: %llu samples clipped; lower the level with --gain\n",
                 static_cast<unsigned long long>(meter.Clipped()));
  return 0;
}

int Main(int argc, char** argv) {
  Options o;
  CLI::App app{"Renders an MDX song through zovi's sound driver to WAV or FLAC."};
  app.add_option("song", o.song, "MDX song file")->required();
  app.add_option("-o,--output", o.out, "output file, .wav or .flac (none: measure only)");
  app.add_option("--loops", o.loops, "loop counts before the end (default 2)")
      ->check(CLI::Range(1, 1000));
  app.add_flag("--no-fade", o.noFade, "end at the last loop count at once, without a fade");
  app.add_option("--seconds", o.seconds, "longest render in seconds (default 600)")
      ->check(CLI::PositiveNumber);
  app.add_option("--rate", o.rate, "output rate in Hz (default 44100)")
      ->check(CLI::Range(8000, 192000));
  app.add_option("--pdx-dir", o.pdxDir, "directory of PDX banks (also $DOR)");
  app.add_option("--keylog", o.keylog, "write every key-on as CSV");
  std::string filter = "x68000";
  app.add_option("--filter", filter,
                 "x68000: the X68000's output filters (default); none: the chips' own sound, the "
                 "same gains")
      ->check(CLI::IsMember({"x68000", "none"}));
  app.add_option("--gain", o.gainDb,
                 "level in dB, -60 to 20 (default 0), before the output's limit")
      ->check(CLI::Validator(
          [](std::string& text) {
            return host::ParseGainDb(text) ? std::string() : "must be a number from -60 to 20";
          },
          "DB"));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 1;
  }
  o.filter = *sound::OutputFilterNamed(filter);
  return Render(o);
}

}  // namespace

int main(int argc, char** argv) {
  return zovi::host::GuardedMain("zovi-render", [&] { return Main(argc, argv); });
}
