#include "render_song.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "archive_input.h"
#include "exit_codes.h"
#include "flac_comments.h"
#include "host/audio/file_audio_sink.h"
#include "host/part_file.h"
#include "keylog.h"
#include "level_meter.h"
#include "machine/chargen/jis_unicode.h"
#include "machine/chargen/title_line.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/mdx_file.h"
#include "machine/mxdrv/song_length.h"
#include "machine/sound/sound_system.h"
#include "pdx_bank.h"
#include "platform/driver.h"
#include "playback/song_loader.h"
#include "song_input.h"
#include "song_source.h"
#include "tags.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

// The two segments lie 0x1000 paragraphs, or 64 KB, apart, so a song of the largest accepted size
// ends before the sample area begins.
constexpr uint16_t kMdxSeg = 0x2000;     // 64 KB for the song
constexpr uint16_t kSampleSeg = 0x3000;  // 64 KB for one sample at a time
constexpr double kTailSeconds = 0.25;    // release after the end
// One fiftieth of a second: 62 500 / 50 = 1250 machine samples.
constexpr uint64_t kStep = machine::kSampleRate / 50;

RenderResult Failed(int status, std::string error) {
  RenderResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

RenderResult NotWritten(RenderResult r, const std::string& name, const std::string& reason) {
  r.status = kExitNotWritten;
  r.error = "cannot write " + name + ": " + reason;
  return r;
}

// The samples of `numbers` from the bank; a bank missing or refused is said in a warning.
int SendSamples(platform::Platform& p, const std::optional<Bank>& bank,
                const std::vector<int>& numbers, RenderResult& r) {
  std::vector<PdxEntry> entries;
  std::string reason;
  if (!bank || !ReadBankSamples(*bank, numbers, entries, &reason)) {
    machine::chargen::JisUnicode unicode;
    r.pdxMissing = true;
    r.warnings.push_back(bank ? "cannot read the PDX bank " + bank->path.string() + ": " + reason
                              : "PDX bank \"" + machine::chargen::TitleLine(unicode, r.pdxName) +
                                    "\" not found");
    return 0;
  }
  for (const PdxEntry& e : entries) {
    p.machine->memory().WriteBlock(machine::FarPtr{kSampleSeg, 0}, e.data.data(), e.data.size());
    platform::DriverSendPdxSample(p, uint8_t(e.number), true, platform::FarPtr{kSampleSeg, 0},
                                  uint16_t(e.data.size()));
  }
  return int(entries.size());
}

// Compares the files themselves rather than the spelling of their paths, so a link to the song
// also counts. An output that does not exist yet makes the comparison fail and yields false.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// One place named twice, whether or not a file is there yet.
bool SamePlace(const fs::path& a, const fs::path& b) {
  std::error_code ea, eb;
  return SameFile(a, b) || fs::weakly_canonical(a, ea) == fs::weakly_canonical(b, eb);
}

// Why the job's outputs cannot be written: one of them is its song or its bank, or the
// sound and the key log are one file; empty when they can.
std::string OutputClash(const RenderJob& job, const std::optional<Bank>& bank) {
  const fs::path keylog = job.keylog;
  const fs::path song = job.archive ? job.archive->path() : job.song;
  for (const fs::path& out : {job.out, keylog})
    if (!out.empty() && (SameFile(out, song) || (bank && SameFile(out, bank->path))))
      return out.string() + " is an input: it is not written over";
  if (!job.out.empty() && !keylog.empty() && SamePlace(job.out, keylog))
    return keylog.string() + " is the sound output: it cannot be the key log too";
  return "";
}

// The output sink with the song's tags and, in a FLAC file, the room for its ReplayGain; null
// after the error is recorded in `r`.
std::unique_ptr<host::FileAudioSink> OpenOutput(const RenderJob& job, host::PartFile& partial,
                                                const RenderOptions& o, int rate, RenderResult& r) {
  std::string reason;
  std::unique_ptr<host::FileAudioSink> file;
  if (partial.Create(job.out, &reason))
    file = host::FileAudioSink::Open(partial.Fd(), partial.Path().string(), rate, &reason);
  if (!file) {
    r = NotWritten(std::move(r), job.out.string(), reason);
    return nullptr;
  }
  if (file->IsFlac()) {
    file->SetCompressionLevel(o.flacLevel);
    if (o.replayGain) file->ReserveTagRoom(kReplayGainRoom);
  }
  file->SetTag(host::FileAudioSink::Tag::Title, r.tags.title);
  file->SetTag(host::FileAudioSink::Tag::Album, r.tags.album);
  file->SetTag(host::FileAudioSink::Tag::Comment, r.tags.comment);
  return file;
}

// The song's ReplayGain, when measured, into the room its FLAC file kept; then the file put in
// place of the output.
bool PutInPlace(host::PartFile& partial, const host::FileAudioSink& file, RenderResult& r,
                std::string* error) {
  if (file.IsFlac() && r.loudness) {
    r.tags.trackGainDb = r.loudness->GainDb();
    if (r.tags.trackGainDb) r.tags.trackPeak = std::min(1.0, std::pow(10.0, r.peakDb / 20));
    if (!PutFlacComments(partial.Fd(), VorbisComments(r.tags), error)) return false;
  }
  return partial.Commit(error);
}

// Plays the loaded song to its end or the limit; the machine samples played.
uint64_t Play(machine::Machine& m, uint64_t limit, uint64_t length, bool& ended,
              const RenderProgress& progress, const std::atomic<int>* stop) {
  const uint64_t start = m.clock().Now();
  int frame = 0;
  while (m.clock().Now() - start < limit && !m.driver().EndState() && !(stop && *stop)) {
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

bool LoadSong(const RenderJob& job, std::vector<uint8_t>& mdx,
              std::optional<machine::mxdrv::MdxSong>& parsed, std::string* error) {
  std::string reason;
  if (!ReadJobSong(job, mdx, &reason)) {
    *error = "cannot read " + job.song.string() + ": " + reason;
    return false;
  }
  parsed = machine::mxdrv::ParseMdx(mdx, &reason);
  if (!parsed) *error = job.song.string() + ": not an MDX song (" + reason + ")";
  return parsed.has_value();
}

std::optional<fs::path> BankOf(const RenderJob& job, const RenderOptions& o) {
  if (job.pdxName.empty()) return std::nullopt;
  const auto bank = FindJobBank(job, o, job.pdxName);
  if (!bank || bank->archive) return std::nullopt;
  return bank->path;
}

RenderResult RenderSong(const RenderJob& job, const RenderOptions& o,
                        const RenderProgress& progress) {
  std::vector<uint8_t> mdx;
  std::optional<machine::mxdrv::MdxSong> song;
  std::string reason;
  if (!LoadSong(job, mdx, song, &reason)) return Failed(kExitSongRefused, reason);

  RenderResult r;
  if (mdx.size() > playback::kMdxReadLimit)
    r.warnings.push_back("the song is " + std::to_string(mdx.size()) +
                         " bytes; zovi reads only its first " +
                         std::to_string(playback::kMdxReadLimit));
  r.pdxName = song->pdxName;
  const std::optional<Bank> bank =
      song->pdxName.empty() ? std::nullopt : FindJobBank(job, o, song->pdxName);
  if (const std::string clash = OutputClash(job, bank); !clash.empty())
    return Failed(kExitNotWritten, clash);

  machine::MachineConfig config;
  config.driver.loops = o.loops;
  machine::Machine m(config);
  platform::Platform p{&m};
  m.sound().SetOutputRate(o.rate);
  m.sound().SetFilter(o.filter);
  m.sound().SetGainDb(o.gainDb);

  host::PartFile partial;
  std::unique_ptr<host::FileAudioSink> file;
  r.tags = TagsFor(job.song, song->title, song->pdxName, bank.has_value());
  if (!job.album.empty()) r.tags.album = CleanUtf8(job.album);
  if (!job.out.empty()) {
    file = OpenOutput(job, partial, o, m.sound().OutputRate(), r);
    if (!file) return r;
  }
  std::shared_ptr<Loudness> loudness;
  if (file && file->IsFlac() && o.replayGain)
    loudness = std::make_shared<Loudness>(m.sound().OutputRate(), file.get());
  r.loudness = loudness;
  LevelMeter meter(loudness ? static_cast<sound::AudioSink*>(loudness.get()) : file.get());
  KeyLogFile keylogFile;
  std::optional<KeyLog> keylog;
  if (!job.keylog.empty()) {
    if (!keylogFile.Open(job.keylog, &reason)) return NotWritten(r, job.keylog, reason);
    keylog.emplace(keylogFile.Stream());
  }
  // Gone first on every return: the sound and the driver point at nothing that is gone.
  struct Unhook {
    machine::Machine& m;
    ~Unhook() {
      m.sound().SetSink(nullptr);
      m.driver().SetObserver(nullptr);
    }
  } unhook{m};
  m.sound().SetSink(&meter);
  if (keylog) m.driver().SetObserver(&*keylog);

  m.memory().WriteBlock(machine::FarPtr{kMdxSeg, 0}, mdx.data(), mdx.size());
  if (platform::DriverSendMdx(p, platform::FarPtr{kMdxSeg, 0}, uint16_t(mdx.size())) != 0)
    return Failed(kExitSongRefused, "the driver refused " + job.song.string());
  // Measured to the last frame the render can reach, so that every sample it plays is read.
  const uint64_t limit = uint64_t(o.seconds * machine::kSampleRate);
  const machine::mxdrv::SongLength measured =
      machine::mxdrv::MeasureSong(*song, o.loops, !o.noFade, limit + kStep);
  const uint64_t length = std::min(measured.samples, limit);
  if (!song->pdxName.empty()) r.samples = SendSamples(p, bank, measured.samplesStarted, r);
  m.driver().SetLoopLimit(o.loops, !o.noFade);
  platform::DriverPlay(p);

  r.lengthSamples = Play(m, limit, length, r.ended, progress, o.stop);
  if (o.stop && *o.stop) {
    r.interrupted = true;  // the part-written files go with their guards
    return r;
  }
  platform::DriverStop(p);
  m.clock().Advance(uint64_t(kTailSeconds * machine::kSampleRate));
  m.Service();
  m.sound().Flush();
  r.peakDb = meter.PeakDb();
  r.rmsDb = meter.RmsDb();
  r.clipped = meter.Clipped();
  r.seconds = double(meter.Frames()) / m.sound().OutputRate();
  // Both files whole before either is put in place (the sound last: it may still fail).
  std::string error;
  if (file && !file->Close(&error)) return NotWritten(r, job.out.string(), error);
  if (keylog && !keylogFile.Finish(&error)) return NotWritten(r, job.keylog, error);
  if (file && !PutInPlace(partial, *file, r, &error)) return NotWritten(r, job.out.string(), error);
  return r;
}

}  // namespace zovi::tools
