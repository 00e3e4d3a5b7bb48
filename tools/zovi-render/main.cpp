// zovi-render: renders MDX songs through the machine's own driver to FLAC or WAV, on a
// virtual clock, until the driver reports the end. One song to one file (its extension gives
// the type), or songs and folders into an output folder, several at a time (batch.h).
//
// Exit status: one of exit_codes.h.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/usage.h"
#include "archive_input.h"
#include "batch.h"
#include "exit_codes.h"
#include "host/guarded_main.h"
#include "host/settings.h"
#include "host/tool_arguments.h"
#include "machine/clock.h"
#include "render_song.h"
#include "song_list.h"
#include "stop_signals.h"
#include "tags.h"

namespace {

using namespace zovi;
namespace fs = std::filesystem;

// What the command line fills in. The defaults here hold for each option not given, so they must
// agree with the help texts in AddOptions.
struct Options {
  std::vector<std::string> songs;
  std::string out, keylog, format = "flac";
  bool list = false;
  // hardware_concurrency may return 0 when the count is unknown; max keeps at least one job.
  int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  tools::RenderOptions render;
};

// Redraws one line on stderr: the carriage return goes back to its start and no newline is
// written, so RenderOne ends the line afterwards.
void Bar(uint64_t rendered, uint64_t length) {
  const int width = 40;
  // 5 s of 20 s fill 40 * 0.25 = 10 places. The cap at 1.0 keeps the bar within its width when the
  // render runs past the measured length, and a length of 0 leaves it empty.
  const int filled = length ? int(width * std::min(1.0, double(rendered) / double(length))) : 0;
  std::fprintf(stderr, "\r[%-*s] %7.1f of %.1f s", width, std::string(size_t(filled), '#').c_str(),
               double(rendered) / machine::kSampleRate, double(length) / machine::kSampleRate);
}

// One song, one output file (or none): the line it has always printed.
int RenderOne(const Options& o) {
  const bool tty = isatty(STDERR_FILENO);
  tools::RenderJob job{o.songs[0], o.out, o.keylog};
  // Without a terminal the callback is empty, which RenderSong tests before each call, so a
  // redirected stderr gets no bar.
  tools::RenderResult r = tools::RenderSong(job, o.render, tty ? Bar : tools::RenderProgress());
  if (tty) std::fputc('\n', stderr);
  // Looked at before the status, because an interrupted render comes back without an error status
  // of its own. It is set only when the stop flag exists and is not zero, so the flag can be read
  // here as the signal's number.
  if (r.interrupted) {
    std::string lost = o.out;
    // Names both outputs when both were asked for, as in "a.flac and a.csv"; with neither, the
    // message ends after the signal's name.
    if (!o.keylog.empty()) lost += (lost.empty() ? "" : " and ") + o.keylog;
    std::fprintf(stderr, "zovi-render: stopped by %s%s\n", tools::SignalName(*o.render.stop),
                 lost.empty() ? "" : (": " + tools::Printable(lost) + " not written").c_str());
    return tools::kExitSignal + *o.render.stop;
  }
  // Printed ahead of the status check, so that a render that failed still shows what was noticed
  // before the failure.
  for (const std::string& w : r.warnings)
    std::fprintf(stderr, "zovi-render: warning: %s\n", tools::Printable(w).c_str());
  if (r.status != tools::kExitDone) {
    std::fprintf(stderr, "zovi-render: %s\n", tools::Printable(r.error).c_str());
    return r.status;
  }
  std::printf("%s: %.3f s%s, %d samples%s, peak %.1f dBFS, RMS %.1f dBFS, %llu clipped\n",
              tools::Printable(o.songs[0]).c_str(), r.seconds, r.ended ? "" : " (time limit)",
              r.samples, r.pdxMissing ? " (PDX missing)" : "", r.peakDb, r.rmsDb,
              static_cast<unsigned long long>(r.clipped));
  // Clipping is only a warning: the file is already in place and the exit status stays that of
  // success.
  if (r.clipped > 0)
    std::fprintf(stderr,
                 "zovi-render: warning: %llu samples clipped; lower the level with --gain\n",
                 static_cast<unsigned long long>(r.clipped));
  return tools::kExitDone;
}

// Several songs, a folder, or an output folder: the batch.
bool IsBatch(const Options& o) {
  // With an error code, a path that does not exist counts as no directory instead of throwing.
  std::error_code ec;
  if (o.songs.size() > 1 || fs::is_directory(o.songs[0], ec) || tools::IsArchiveFile(o.songs[0]))
    return true;
  // The trailing slash lets a folder that is not there yet be named: "out/" selects the batch,
  // while a new name "out" is taken as a single file.
  return !o.out.empty() && (o.out.back() == '/' || fs::is_directory(o.out, ec));
}

int RenderMany(const Options& o) {
  tools::BatchPlan plan = tools::PlanBatch(o.songs, o.out, o.format);
  if (!o.keylog.empty()) {
    // Counts the songs found, not the arguments, so a folder holding one song may have a key log.
    // A plan with no songs is refused here too.
    if (plan.jobs.size() != 1) {
      std::fprintf(stderr, "zovi-render: --keylog takes one song, not several\n");
      return tools::kExitUsage;
    }
    plan.jobs[0].keylog = o.keylog;
  }
  return tools::RunBatch(plan, o.render, o.jobs);
}

// CLI11 keeps references to these variables and writes them while parsing, so they must outlive
// the parse. The filter's name and the negated ReplayGain flag are held apart from RenderOptions,
// which stores them in another form; Main converts them afterwards.
void AddOptions(CLI::App& app, Options& o, std::string& filter, bool& noReplayGain) {
  tools::RenderOptions& r = o.render;
  app.add_option("songs", o.songs, "MDX songs, or folders or archives of them")->required();
  CLI::Option* out = app.add_option(
      "-o,--output", o.out,
      "output file, .wav or .flac; with several songs or a folder, the output folder "
      "(none: measure only)");
  app.add_option("--format", o.format, "type of the files in an output folder (default flac)")
      ->check(CLI::IsMember({"flac", "wav"}));
  app.add_option("-j,--jobs", o.jobs, "songs rendered at a time (default: the number of cores)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--loops", r.loops, "loop counts before the end (default 2)")
      ->check(CLI::Range(1, 1000));
  app.add_flag("--no-fade", r.noFade, "end at the last loop count at once, without a fade");
  app.add_option("--seconds", r.seconds, "longest render in seconds (default 600)")
      ->check(CLI::PositiveNumber);
  app.add_option("--rate", r.rate, "output rate in Hz (default 44100)")
      ->check(CLI::Range(8000, 192000));
  app.add_option("--pdx-dir", r.pdxDir, "directory of PDX banks (also $DOR)");
  CLI::Option* keylog =
      app.add_option("--keylog", o.keylog, "write every key-on as CSV (one song)");
  // Listing writes no files, so it is refused together with an output or a key log.
  app.add_flag("--list", o.list,
               "list the songs (path, title, PDX bank, length) without rendering them")
      ->excludes(out)
      ->excludes(keylog);
  app.add_option("--filter", filter,
                 "x68000: the X68000's output filters (default); none: the chips' own sound, the "
                 "same gains")
      ->check(CLI::IsMember({"x68000", "none"}));
  app.add_option("--flac-level", r.flacLevel,
                 "FLAC compression, 0 (fastest) to 8 (smallest) as flac(1)'s levels (default 1)")
      ->check(CLI::Range(0, 8));
  app.add_flag("--no-replaygain", noReplayGain, "no ReplayGain tags in FLAC files");
  app.add_option("--gain", r.gainDb,
                 "level in dB, -60 to 20 (default 0), before the output's limit")
      ->check(CLI::Validator(
          [](std::string& text) {
            // To CLI11 an empty string means the value is accepted; other text is the error shown.
            return host::ParseGainDb(text) ? std::string() : "must be a number from -60 to 20";
          },
          "DB"));
}

int Main(int argc, char** argv) {
  Options o;
  std::string filter = "x68000";
  bool noReplayGain = false;
  CLI::App app{"Renders MDX songs through zovi's sound driver to FLAC or WAV."};
  AddOptions(app, o, filter, noReplayGain);
  app.set_version_flag("--version", std::string("zovi-render ") + app::kVersionText);
  // A status here means there is nothing to render: 0 ends as done, and every other value becomes
  // the usage status.
  if (const auto status = host::ParseToolArguments(app, "zovi-render", argc, argv))
    return *status == 0 ? tools::kExitDone : tools::kExitUsage;
  // The dereference relies on the option's IsMember check, which lets only the two known names
  // through.
  o.render.filter = *sound::OutputFilterNamed(filter);
  o.render.replayGain = !noReplayGain;
  // Set before any rendering starts: the render loop polls this flag between steps, and RenderOne
  // takes the signal's number from it.
  o.render.stop = tools::CatchStopSignals();
  // Listing comes before the choice between one song and a batch, so a single song is planned like
  // a folder, with no output.
  if (o.list) return tools::ListSongs(tools::PlanBatch(o.songs, "", o.format), o.render);
  return IsBatch(o) ? RenderMany(o) : RenderOne(o);
}

}  // namespace

int main(int argc, char** argv) {
  return zovi::host::GuardedMain("zovi-render", [&] { return Main(argc, argv); });
}
