#include "render_song.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "exit_codes.h"
#include "host/audio/file_audio_sink.h"
#include "keylog.h"
#include "level_meter.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/mdx_file.h"
#include "machine/mxdrv/song_length.h"
#include "machine/sound/sound_system.h"
#include "pdx_bank.h"
#include "platform/driver.h"
#include "song_input.h"
#include "tags.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kMdxSeg = 0x2000;     // 64 KB for the song
constexpr uint16_t kSampleSeg = 0x3000;  // 64 KB for one sample at a time
constexpr double kTailSeconds = 0.25;    // release after the end
constexpr uint64_t kStep = machine::kSampleRate / 50;

RenderResult Failed(int status, std::string error) {
  RenderResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

// The song's folder, then --pdx-dir, then $DOR.
std::optional<fs::path> FindBank(const RenderJob& job, const RenderOptions& o,
                                 const std::string& name) {
  std::vector<fs::path> dirs{job.song.parent_path().empty() ? fs::path(".")
                                                            : job.song.parent_path()};
  if (!o.pdxDir.empty()) dirs.emplace_back(o.pdxDir);
  if (const char* dor = std::getenv("DOR")) dirs.emplace_back(dor);
  return FindPdx(name, dirs);
}

int SendSamples(platform::Platform& p, const std::optional<fs::path>& bank, RenderResult& r) {
  std::vector<uint8_t> file;
  if (!bank || !ReadFile(*bank, file)) {
    r.pdxMissing = true;
    r.warnings.push_back(bank ? "cannot read the PDX bank " + bank->string()
                              : "PDX bank \"" + r.pdxName + "\" not found");
    return 0;
  }
  int sent = 0;
  for (const auto& e : ReadPdx(file)) {
    p.machine->memory().WriteBlock(machine::FarPtr{kSampleSeg, 0}, e.data.data(), e.data.size());
    platform::DriverSendPdxSample(p, uint8_t(e.number), true, platform::FarPtr{kSampleSeg, 0},
                                  uint16_t(e.data.size()));
    ++sent;
  }
  return sent;
}

// A name beside the output for the file while it is written, so that an output already
// there is replaced only by a whole one: ".NAME.<pid>-<n>.EXT" (the extension picks the type).
fs::path PartialName(const fs::path& out) {
  static std::atomic<unsigned> serial{0};
  return out.parent_path() / ("." + out.stem().string() + "." + std::to_string(getpid()) + "-" +
                              std::to_string(serial++) + out.extension().string());
}

// The file being written, removed unless it was renamed into place.
struct PartialFile {
  fs::path path;
  ~PartialFile() {
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
  }
};

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// The output sink with the song's tags; null after the error is recorded in `r`.
std::unique_ptr<host::FileAudioSink> OpenOutput(const RenderJob& job, const fs::path& partial,
                                                int rate, const Tags& tags, RenderResult& r) {
  std::string error;
  auto file = host::FileAudioSink::Open(partial.string(), rate, &error);
  if (!file) {
    // The reason, under the name the user gave.
    const std::string reason = error.substr(error.find(": ") + 2);
    r.status = kExitNotWritten;
    r.error = "cannot write " + job.out.string() + ": " + reason;
    return nullptr;
  }
  file->SetTag(host::FileAudioSink::Tag::Title, tags.title);
  file->SetTag(host::FileAudioSink::Tag::Album, tags.album);
  file->SetTag(host::FileAudioSink::Tag::Comment, tags.comment);
  return file;
}

// Plays the loaded song to its end or the limit; the machine samples played.
uint64_t Play(machine::Machine& m, uint64_t limit, uint64_t length, bool& ended,
              const RenderProgress& progress) {
  const uint64_t start = m.clock().Now();
  int frame = 0;
  while (m.clock().Now() - start < limit && !m.driver().EndState()) {
    m.clock().Advance(kStep);
    m.Service();
    if (progress && ++frame % 25 == 0) progress(m.clock().Now() - start, length);
  }
  ended = m.driver().EndState();
  const uint64_t last = ended ? m.driver().EndSample() : m.clock().Now();
  if (progress) progress(length, length);
  return last - start;
}

}  // namespace

RenderResult RenderSong(const RenderJob& job, const RenderOptions& o,
                        const RenderProgress& progress) {
  std::vector<uint8_t> mdx;
  std::string reason;
  if (!ReadSongInput(job.song.string(), mdx, &reason))
    return Failed(kExitSongRefused, "cannot read " + job.song.string() + ": " + reason);
  const auto song = machine::mxdrv::ParseMdx(mdx, &reason);
  if (!song) return Failed(kExitSongRefused, job.song.string() + " refused: " + reason);

  RenderResult r;
  r.pdxName = song->pdxName;
  const std::optional<fs::path> bank =
      song->pdxName.empty() ? std::nullopt : FindBank(job, o, song->pdxName);
  if (!job.out.empty() && (SameFile(job.out, job.song) || (bank && SameFile(job.out, *bank))))
    return Failed(kExitNotWritten, job.out.string() + " is an input: it is not written over");

  machine::MachineConfig config;
  config.driver.loops = o.loops;
  machine::Machine m(config);
  platform::Platform p{&m};
  m.sound().SetOutputRate(o.rate);
  m.sound().SetFilter(o.filter);
  m.sound().SetGainDb(o.gainDb);

  PartialFile partial{job.out.empty() ? fs::path() : PartialName(job.out)};
  std::unique_ptr<host::FileAudioSink> file;
  if (!job.out.empty()) {
    file = OpenOutput(job, partial.path, m.sound().OutputRate(),
                      TagsFor(job.song, song->title, song->pdxName, bank.has_value()), r);
    if (!file) return r;
  }
  LevelMeter meter(file.get());
  m.sound().SetSink(&meter);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> keylogFile(nullptr, std::fclose);
  std::unique_ptr<KeyLog> keylog;
  if (!job.keylog.empty()) {
    keylogFile.reset(std::fopen(job.keylog.c_str(), "w"));
    if (!keylogFile)
      return Failed(kExitNotWritten, "cannot write " + job.keylog + ": " + std::strerror(errno));
    keylog = std::make_unique<KeyLog>(keylogFile.get());
    m.driver().SetObserver(keylog.get());
  }

  m.memory().WriteBlock(machine::FarPtr{kMdxSeg, 0}, mdx.data(), mdx.size());
  if (platform::DriverSendMdx(p, platform::FarPtr{kMdxSeg, 0}, uint16_t(mdx.size())) != 0)
    return Failed(kExitSongRefused, "the driver refused " + job.song.string());
  if (!song->pdxName.empty()) r.samples = SendSamples(p, bank, r);
  m.driver().SetLoopLimit(o.loops, !o.noFade);
  platform::DriverPlay(p);

  const uint64_t limit = uint64_t(o.seconds * machine::kSampleRate);
  const uint64_t length = machine::mxdrv::MeasureSong(*song, o.loops, !o.noFade, limit).samples;
  r.lengthSamples = Play(m, limit, length, r.ended, progress);
  platform::DriverStop(p);
  m.clock().Advance(uint64_t(kTailSeconds * machine::kSampleRate));
  m.Service();
  m.sound().Flush();
  if (keylog) {
    m.driver().SetObserver(nullptr);  // the driver keeps no pointer to a log that is gone
    keylog.reset();
  }
  r.peakDb = meter.PeakDb();
  r.rmsDb = meter.RmsDb();
  r.clipped = meter.Clipped();
  if (!file) return r;

  const bool written = file->Ok();
  const std::string writeError = file->Error();
  file.reset();  // finishes the file
  std::error_code ec;
  if (written) fs::rename(partial.path, job.out, ec);
  if (written && !ec) {
    partial.path.clear();
  } else {
    r.status = kExitNotWritten;
    r.error = "cannot write " + job.out.string() + ": " + (written ? ec.message() : writeError);
  }
  return r;
}

}  // namespace zovi::tools
