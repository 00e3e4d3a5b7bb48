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
#include "machine/sound/output_stage.h"

namespace zovi::tools {

class ArchiveInput;

struct RenderOptions {
  int loops = 2;
  bool noFade = false;
  double seconds = 600;
  int rate = 44100;
  sound::OutputFilter filter = sound::OutputFilter::kX68000;
  double gainDb = 0;
  std::string pdxDir;  // looked in after the song's folder, before $DOR
  // Set (to a signal's number) when the run is to stop: a render stops at its next block.
  const std::atomic<int>* stop = nullptr;
};

struct RenderJob {
  std::filesystem::path song;  // in an archive: the archive's path, then the song's inside it
  std::filesystem::path out;   // empty: measure only
  std::string keylog;          // empty: none
  std::shared_ptr<ArchiveInput> archive = nullptr;  // the archive holding the song, or none
  size_t member = 0;                                // the song's member in it
  std::string album = "";  // the ALBUM tag when not the name of the song's folder
};

struct RenderResult {
  int status = kExitDone;  // one of exit_codes.h
  std::string error;       // one line naming the file once
  std::vector<std::string> warnings;
  uint64_t lengthSamples = 0;  // machine samples played (62 500 Hz)
  bool ended = false;          // false: stopped at the time limit
  int samples = 0;             // PDX samples sent
  std::string pdxName;         // as the song names it
  bool pdxMissing = false;
  double peakDb = -200, rmsDb = -200;
  uint64_t clipped = 0;
  bool interrupted = false;  // stopped by `stop`: nothing written
};

// `progress` is called now and then with the machine samples rendered and the song's
// length (from a run of its sequencer, capped by the time limit).
using RenderProgress = std::function<void(uint64_t rendered, uint64_t length)>;

// The host file of the PDX bank the song will read, found as its render finds it; none when
// the song names none, it is not there, is a member of the song's archive or cannot be read.
std::optional<std::filesystem::path> BankOf(const RenderJob& job, const RenderOptions& o);

RenderResult RenderSong(const RenderJob& job, const RenderOptions& o,
                        const RenderProgress& progress = {});

}  // namespace zovi::tools
