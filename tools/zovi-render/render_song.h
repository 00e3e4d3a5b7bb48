#pragma once
// One song rendered through a machine of its own (so several can render side by side): read
// and checked, its PDX bank sent, played on a virtual clock until the driver reports the end
// or the time limit, measured, and written with its tags when an output is named.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "loudness.h"
#include "machine/mxdrv/mdx_file.h"
#include "machine/sound/output_stage.h"
#include "tags.h"

namespace zovi::tools {

class ArchiveInput;

// FLAC's compression level by default, flac(1)'s level 1: it adds 0.24 ms of CPU per second
// of sound to a render's 2.05 ms in WAV (1.12 times), level 0 as much for files 27% larger,
// level 2 0.31 ms for files 1% smaller, the encoder's usual 5 1.1 ms for files 8% smaller.
inline constexpr int kFlacLevel = 1;

struct RenderOptions {
  int loops = 2;
  bool noFade = false;
  double seconds = 600;
  int rate = 44100;
  sound::OutputFilter filter = sound::OutputFilter::kX68000;
  double gainDb = 0;
  std::string pdxDir;          // looked in after the song's folder, before $DOR
  int flacLevel = kFlacLevel;  // 0..8, FileAudioSink::SetCompressionLevel
  bool replayGain = true;      // measured and tagged in FLAC files
  // Set (to a signal's number) when the run is to stop: a render stops at its next block.
  const std::atomic<int>* stop = nullptr;
};

struct RenderJob {
  std::filesystem::path song;  // in an archive: the archive's path, then the song's inside it
  std::filesystem::path out;   // empty: measure only
  std::string keylog;          // empty: none
  std::shared_ptr<ArchiveInput> archive = nullptr;  // the archive holding the song, or none
  size_t member = 0;                                // the song's member in it
  std::string album = "";    // the ALBUM tag when not the name of the song's folder
  std::string pdxName = "";  // the bank the song names, as PlanBatch read it
};

struct RenderResult {
  int status = kExitDone;  // one of exit_codes.h
  std::string error;       // one line naming the file once
  std::vector<std::string> warnings;
  uint64_t lengthSamples = 0;  // machine samples played (62 500 Hz), the release not counted
  double seconds = 0;          // the sound's length, as written: the play and its release
  bool ended = false;          // false: stopped at the time limit
  int samples = 0;             // PDX samples sent
  std::string pdxName;         // as the song names it
  bool pdxMissing = false;
  double peakDb = -200, rmsDb = -200;
  Tags tags;                                 // as written
  std::shared_ptr<const Loudness> loudness;  // measured for ReplayGain, or none
  uint64_t clipped = 0;
  bool interrupted = false;  // stopped by `stop`: nothing written
};

// `progress` is called now and then with the machine samples rendered and the song's
// length (from a run of its sequencer, capped by the time limit).
using RenderProgress = std::function<void(uint64_t rendered, uint64_t length)>;

// Reads the job's song (from disk or from its archive) and parses it; false with the line
// saying why ("cannot read SONG: why" or "SONG: not an MDX song (why)").
bool LoadSong(const RenderJob& job, std::vector<uint8_t>& mdx,
              std::optional<machine::mxdrv::MdxSong>& parsed, std::string* error);

// The host file of the PDX bank the song will read (the job's pdxName), found as its render
// finds it; none when the song names none, it is not there or is a member of the song's
// archive.
std::optional<std::filesystem::path> BankOf(const RenderJob& job, const RenderOptions& o);

RenderResult RenderSong(const RenderJob& job, const RenderOptions& o,
                        const RenderProgress& progress = {});

}  // namespace zovi::tools
