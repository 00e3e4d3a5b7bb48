#pragma once
// Several songs at once: songs and folders (their *.MDX, case-blind) into one output folder,
// each to a file named after its song, rendered a given number at a time, with one progress
// line on a terminal and a table of every song at the end.
#include <filesystem>
#include <string>
#include <vector>

#include "render_song.h"

namespace zovi::tools {

struct BatchPlan {
  std::filesystem::path outDir;  // made when a song is to be written; empty: measure only
  std::vector<RenderJob> jobs;
  std::vector<std::string> errors;  // inputs that cannot be taken, one line each
  std::vector<std::string> notes;   // what an archive input says of itself, one line each
  int refusedSongs = 0;             // songs among them, counted as failed
};

// The songs of `inputs` in the given order, a folder's sorted by name; each goes to
// `outDir`/<its name without the extension>.<extension> (no output when `outDir` is empty).
// An archive is a folder of every song inside it (archive_input.h), to `outDir`/<archive
// name>/<the song's path inside>.
// A song that cannot be read or is no MDX song is refused, and so is the second of two songs
// of one name, which would write one file.
BatchPlan PlanBatch(const std::vector<std::string>& inputs, const std::filesystem::path& outDir,
                    const std::string& extension);

// Renders the plan, `jobs` at a time; prints the table on standard output and errors and
// warnings on standard error. First a song whose output (sound or key log) is a song or a
// PDX bank of the batch is refused; when no song is left, only the errors are said (no table,
// no output folder made). FLAC files of songs of one folder get the album's ReplayGain once
// all are written. Returns the exit status: the highest of the songs', or kExitSignal + the
// signal when `o.stop` was set (the songs not finished are not written).
int RunBatch(const BatchPlan& plan, const RenderOptions& o, int jobs);

}  // namespace zovi::tools
