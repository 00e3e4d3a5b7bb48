/*
 * Plans and renders a batch of songs. PlanBatch turns files, folders and archives into jobs with
 * distinct output paths, and gathers error lines instead of stopping at the first bad input.
 * RunBatch drops jobs that would overwrite an input, then starts threads that take job indices
 * from a shared JobBoard and fill the result slot of the same index. After the threads are joined
 * it adds the album gain, prints the table and works out the exit status. That order matters: the
 * album gain needs every song's loudness, and a failed tag write still changes the table and the
 * status.
 */
#include "batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "archive_input.h"
#include "exit_codes.h"
#include "flac_comments.h"
#include "loudness.h"
#include "machine/clock.h"
#include "stop_signals.h"
#include "table_text.h"
#include "tags.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

bool IsSong(const fs::path& p) {
  std::string ext = p.extension().string();
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".mdx";
}

// An archive's songs, each to <archive name>/<its path inside>, with the archive's notes.
template <typename Add>
void PlanArchive(const std::shared_ptr<ArchiveInput>& archive, BatchPlan& plan, const Add& add) {
  for (const std::string& line : archive->Notes()) plan.notes.push_back(line);
  const std::vector<ArchiveInput::Song> songs = archive->Songs();
  // An empty archive gives an error line but is no refused song, so refusedSongs stays as it is.
  if (songs.empty()) plan.errors.push_back(archive->path().string() + " holds no MDX song");
  for (const ArchiveInput::Song& s : songs) {
    // The job's song path runs through the archive as if it were a folder. For /m/a.zip holding
    // X/S.MDX it is /m/a.zip/X/S.MDX, and the output goes to a/X/S with the new extension.
    // Messages and OneFolder use this path, though no such file exists on disk.
    RenderJob job{archive->path() / s.inside, {}, {}, archive, s.member, archive->Name()};
    add(std::move(job), fs::path(archive->Name()) / s.inside);
  }
}

// A folder's songs, sorted by name; not the folders inside it.
std::vector<fs::path> SongsIn(const fs::path& dir, std::string& error) {
  std::vector<fs::path> songs;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (IsSong(e.path()) && e.is_regular_file(ec)) songs.push_back(e.path());
  if (ec) error = "cannot read the folder " + dir.string() + ": " + ec.message();
  std::sort(songs.begin(), songs.end());
  return songs;
}

// What the workers share: the next job to take, the jobs done, each job's share done (in
// thousandths) and the lock of standard error.
struct JobBoard {
  std::atomic<size_t> next{0};
  // Counts failed and interrupted jobs as well, since RunBatch waits for it to reach the number of
  // jobs.
  std::atomic<size_t> done{0};
  // Atomics can be neither copied nor moved, so the vector gets its final size in the constructor
  // and cannot grow later.
  std::vector<std::atomic<int>> permille;
  std::mutex lines;  // standard error, one whole line at a time
  bool tty = false;
  explicit JobBoard(size_t n) : permille(n) {}
};

// The caller holds board.lines. Returning to column 0 and erasing to the end of the line removes
// the progress bar, which DrawProgress leaves without a newline.
void ClearLine(const JobBoard& board) {
  if (board.tty) std::fputs("\r\033[K", stderr);
}

void PrintLine(JobBoard& board, const std::string& line) {
  std::lock_guard<std::mutex> lock(board.lines);
  ClearLine(board);
  std::fprintf(stderr, "zovi-render: %s\n", Printable(line).c_str());
}

// Body of a worker thread. The atomic post-increment gives every index to exactly one worker, so
// results[i] needs no lock of its own. The main thread reads the results after joining.
void TakeAndRenderJobs(const BatchPlan& plan, const RenderOptions& o, JobBoard& board,
                       std::vector<RenderResult>& results) {
  for (size_t i = board.next++; i < plan.jobs.size(); i = board.next++) {
    const RenderJob& job = plan.jobs[i];
    // After a stop the remaining jobs are still taken, but just marked. Leaving the loop here
    // would keep board.done short of the total, and the progress loop in RunBatch would never end.
    if (o.stop && *o.stop) {  // not begun: the run is stopping
      results[i].interrupted = true;
      ++board.done;
      continue;
    }
    // An exception leaving a thread's function would end the whole process through std::terminate.
    try {
      results[i] = RenderSong(job, o, [&board, i](uint64_t rendered, uint64_t length) {
        // For example, 30000 of 120000 gives 250. A length of 0 counts as complete, which also
        // avoids the division by zero.
        board.permille[i] = length ? int(std::min<uint64_t>(1000, rendered * 1000 / length)) : 1000;
      });
    } catch (const std::exception& e) {  // one song's failure leaves the others to go on
      results[i].status = kExitInternal;
      results[i].error = job.song.string() + ": internal error: " + e.what();
    }
    board.permille[i] = results[i].status == kExitDone ? 1000 : 0;  // only work done shows
    for (const std::string& w : results[i].warnings)
      PrintLine(board, "warning: " + job.song.string() + ": " + w);
    if (!results[i].error.empty()) PrintLine(board, results[i].error);
    // Comes last, after the job's messages are out, because RunBatch stops redrawing once all jobs
    // are counted.
    ++board.done;
  }
}

void DrawProgress(JobBoard& board, size_t songs) {
  long total = 0;
  for (const auto& p : board.permille) total += p;
  // Every song weighs the same, however long it is. Four songs at 1000, 500, 0 and 0 give 1500 /
  // 4000 = 0.375, drawn as 15 of 40 marks and 37%.
  const double share = songs ? double(total) / (1000.0 * double(songs)) : 1.0;
  const int width = 40, filled = int(width * share);
  std::lock_guard<std::mutex> lock(board.lines);
  std::fprintf(stderr, "\r[%-*s] %3d%%  %zu of %zu songs", width,
               std::string(size_t(filled), '#').c_str(), int(share * 100), board.done.load(),
               songs);
  std::fflush(stderr);
}

// The table fits in 80 columns: the song and the file written (its name: the folder is the
// batch's) share what the numbers leave.
constexpr size_t kTableWidth = 80, kNumbersWidth = 47, kShortestSong = 16;

// Widths in terminal columns, not bytes, as measured by ColumnWidth.
struct Columns {
  size_t song, written;
};

// Both columns get their full width when they fit in the 80 - 47 = 33 columns left. Otherwise the
// written name is served first, but the song keeps at least 16 columns or its own shorter width.
// Widths of 40 and 10 become 23 and 10; 30 and 20 become 16 and 17.
Columns ColumnsFor(const BatchPlan& plan) {
  size_t song = 4, written = 7;  // the headings
  for (const RenderJob& j : plan.jobs) {
    song = std::max(song, ColumnWidth(Printable(j.song)));
    written = std::max(written, ColumnWidth(Printable(j.out.filename())));
  }
  const size_t room = kTableWidth - kNumbersWidth;
  if (song + written <= room) return {song, written};
  // The inner min keeps the unsigned subtraction from wrapping when the written name alone is
  // wider than the room.
  const size_t songWidth = std::min(song, std::max(kShortestSong, room - std::min(written, room)));
  return {songWidth, room - songWidth};
}

// The last column, cut but not padded.
std::string LastColumn(const std::string& text, size_t width) {
  return ColumnWidth(text) <= width ? text : FitColumn(text, width);
}

void PrintTable(const BatchPlan& plan, const std::vector<RenderResult>& results, int refused,
                double wall, int threads) {
  const Columns c = ColumnsFor(plan);
  std::printf("%s  %9s  %7s  %6s  %6s  %7s  %s\n", FitColumn("song", c.song).c_str(), "length",
              "samples", "peak", "RMS", "clipped", "written");
  // Songs refused before rendering have no row, so they enter the totals here and in the song
  // count below.
  int written = 0, failed = refused, stopped = 0;
  for (size_t i = 0; i < plan.jobs.size(); ++i) {
    const RenderJob& j = plan.jobs[i];
    const RenderResult& r = results[i];
    const std::string song = FitColumn(Printable(j.song), c.song);
    if (r.interrupted) {
      ++stopped;
      std::printf("%s  %s\n", song.c_str(), "interrupted (not written)");
      continue;
    }
    if (r.status != kExitDone) {
      ++failed;
      std::printf("%s  %s\n", song.c_str(), "failed (see above)");
      continue;
    }
    written += j.out.empty() ? 0 : 1;
    // The "+" and "?" marks each take one blank of the two-blank gap after their column, so rows
    // line up with the heading and the numbers still fill 47 columns. Changing a width here means
    // changing the heading and kNumbersWidth too.
    std::printf("%s  %7.1f s%s %7d%s %6.1f  %6.1f  %7llu  %s\n", song.c_str(), r.seconds,
                r.ended ? " " : "+", r.samples, r.pdxMissing ? "?" : " ", r.peakDb, r.rmsDb,
                static_cast<unsigned long long>(r.clipped),
                j.out.empty() ? "-" : LastColumn(Printable(j.out.filename()), c.written).c_str());
  }
  std::printf("%zu songs, %d written, %d failed, ", plan.jobs.size() + size_t(refused), written,
              failed);
  if (stopped) std::printf("%d interrupted, ", stopped);
  std::printf("in %.1f s of wall time with %d at a time\n", wall, threads);
  std::printf("(+: stopped at the time limit; ?: PDX bank missing)\n");
}

// The folder every written song comes from; empty when they come from several.
fs::path OneFolder(const BatchPlan& plan, const std::vector<RenderResult>& results) {
  fs::path folder;
  for (size_t i = 0; i < plan.jobs.size(); ++i) {
    if (results[i].status != kExitDone || !results[i].loudness) continue;
    std::error_code ec;
    // Made absolute and normalized so that spellings of one folder agree: from /m, "a/X.MDX" and
    // "./a/Y.MDX" both give /m/a. This works on the text alone and resolves no links.
    const fs::path at = fs::absolute(plan.jobs[i].song, ec).lexically_normal().parent_path();
    if (!folder.empty() && at != folder) return {};
    folder = at;
  }
  return folder;
}

// The album's ReplayGain into the FLAC files of a batch of one folder's songs, each rewritten
// beside and renamed over; the lines of the files that could not be.
std::vector<std::string> TagAlbum(const BatchPlan& plan, std::vector<RenderResult>& results) {
  if (OneFolder(plan, results).empty()) return {};
  std::vector<const Loudness*> songs;
  double peak = 0;
  for (const RenderResult& r : results)
    if (r.status == kExitDone && r.loudness) {
      // Borrowed pointers: the results own the loudness data and must outlive this list.
      songs.push_back(r.loudness.get());
      peak = std::max(peak, r.tags.trackPeak.value_or(0));
    }
  const std::optional<double> gain = Loudness::AlbumGainDb(songs);
  if (!gain) return {};
  std::vector<std::string> errors;
  for (size_t i = 0; i < plan.jobs.size(); ++i) {
    RenderResult& r = results[i];
    if (r.status != kExitDone || !r.loudness) continue;
    // The album values join the track's tags already in r.tags, because WriteFlacComments replaces
    // the whole comment block; writing the album values alone would drop the rest.
    r.tags.albumGainDb = gain;
    r.tags.albumPeak = peak;
    std::string reason;
    if (!WriteFlacComments(plan.jobs[i].out, plan.jobs[i].out, VorbisComments(r.tags), &reason)) {
      // The song now counts as failed in the table and raises the exit status, so this must run
      // before PrintTable.
      r.status = kExitNotWritten;
      errors.push_back("cannot write the album's ReplayGain into " + plan.jobs[i].out.string() +
                       ": " + reason);
    }
  }
  return errors;
}

// The output folder, made when missing; false after the line saying why.
bool MakeOutDir(const fs::path& dir) {
  std::error_code ec, ignored;
  // The result of create_directories is not used, as it is false for a folder that already exists.
  // What counts is whether a folder is there afterwards.
  if (dir.empty() || (fs::create_directories(dir, ec), fs::is_directory(dir, ignored))) return true;
  const fs::path named = dir.has_filename() ? dir : dir.parent_path();  // "out/" is out
  // symlink_status looks at the link itself while exists follows it, so both together single out a
  // link whose target is missing.
  if (fs::is_symlink(fs::symlink_status(named, ignored)) && !fs::exists(named, ignored))
    std::fprintf(stderr, "zovi-render: the output folder %s is a broken link\n",
                 Printable(dir).c_str());
  else if (fs::exists(named, ignored))
    std::fprintf(stderr, "zovi-render: the output folder %s is a file, not a folder\n",
                 Printable(dir).c_str());
  else
    std::fprintf(stderr, "zovi-render: cannot make the folder %s: %s\n", Printable(dir).c_str(),
                 ec.message().c_str());
  return false;
}

// The files the batch reads, each by its device and inode, and what it is to the batch.
using InputFiles = std::map<std::pair<dev_t, ino_t>, std::string>;

// stat follows links, so a file reached through a symbolic or hard link has the same key. When two
// jobs read one file, emplace keeps the first description.
void AddInput(InputFiles& inputs, const fs::path& file, const std::string& what) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) inputs.emplace(std::pair{st.st_dev, st.st_ino}, what);
}

// What the batch reads from `out`; empty when it reads nothing there.
std::string InputAt(const InputFiles& inputs, const fs::path& out) {
  struct stat st {};
  // An output that does not exist yet cannot be one of the inputs.
  if (out.empty() || ::stat(out.c_str(), &st) != 0) return "";
  const auto at = inputs.find(std::pair{st.st_dev, st.st_ino});
  return at == inputs.end() ? "" : at->second;
}

// Every output of the plan against every song and bank it reads, before anything is
// written: a song whose output (sound or key log) is one of them is taken out, and said so.
std::vector<std::string> RefuseClashes(BatchPlan& plan, const RenderOptions& o) {
  // All inputs are gathered before any job is removed, since one song's output may be another's
  // input. The files of a refused job stay protected as well.
  InputFiles inputs;
  for (const RenderJob& j : plan.jobs) {
    // For a song in an archive the file at risk is the archive itself.
    AddInput(inputs, j.archive ? j.archive->path() : j.song, "the song " + j.song.string());
    if (const auto bank = BankOf(j, o))
      AddInput(inputs, *bank, "the PDX bank of " + j.song.string());
  }
  std::vector<std::string> refused;
  std::erase_if(plan.jobs, [&](const RenderJob& j) {
    for (const fs::path& out : {j.out, fs::path(j.keylog)})
      if (const std::string what = InputAt(inputs, out); !what.empty()) {
        refused.push_back(j.song.string() + " refused: its output " + out.string() + " is " + what +
                          ", which is not written over");
        return true;
      }
    return false;
  });
  return refused;
}

}  // namespace

BatchPlan PlanBatch(const std::vector<std::string>& inputs, const fs::path& outDir,
                    const std::string& extension) {
  BatchPlan plan;
  plan.outDir = outDir;
  // Keyed by the path as spelled, and left empty when nothing is written, as then no two songs can
  // clash.
  std::map<fs::path, fs::path> taken;  // output -> the song writing it
  // `job` to `outDir`/`name` with the extension.
  auto add = [&](RenderJob job, fs::path name) {
    std::vector<uint8_t> mdx;
    std::optional<machine::mxdrv::MdxSong> parsed;
    std::string error;
    if (!LoadSong(job, mdx, parsed, &error)) {
      plan.errors.push_back(error);
      ++plan.refusedSongs;
      return;
    }
    job.pdxName = parsed->pdxName;
    if (!outDir.empty()) {
      // Replaces the last extension only: "A.B.MDX" becomes "A.B" plus the new one.
      job.out = outDir / name.replace_extension(extension);
      // emplace leaves an existing entry alone, so the first song keeps the name. With x/S.MDX and
      // y/S.MDX the second is refused, and the message names the first.
      auto [at, fresh] = taken.emplace(job.out, job.song);
      if (!fresh) {
        plan.errors.push_back(job.song.string() + " refused: " + job.out.string() +
                              " is already the output of " + at->second.string());
        ++plan.refusedSongs;
        return;
      }
    }
    plan.jobs.push_back(std::move(job));
  };
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      std::string error;
      std::vector<fs::path> songs = SongsIn(input, error);
      if (!error.empty()) plan.errors.push_back(error);
      // A folder that could not be read has its own message already, so it is not called empty
      // too.
      if (error.empty() && songs.empty()) plan.errors.push_back(input + " holds no MDX song");
      for (const fs::path& s : songs) add(RenderJob{s, {}, {}}, s.filename());
    } else if (const auto archive = IsArchiveFile(input) ? ArchiveInput::Open(input) : nullptr) {
      PlanArchive(archive, plan, add);
    } else {
      // A path named directly is tried whatever its extension; LoadSong decides whether it is a
      // song.
      add(RenderJob{input, {}, {}}, fs::path(input).filename());
    }
  }
  return plan;
}

int RunBatch(const BatchPlan& planned, const RenderOptions& o, int jobs) {
  for (const std::string& n : planned.notes)
    std::fprintf(stderr, "zovi-render: %s\n", Printable(n).c_str());
  for (const std::string& e : planned.errors)
    std::fprintf(stderr, "zovi-render: %s\n", Printable(e).c_str());
  // Copied because RefuseClashes removes jobs. The count of songs refused while planning is still
  // taken from the original below.
  BatchPlan plan = planned;
  const std::vector<std::string> refused = RefuseClashes(plan, o);
  for (const std::string& e : refused)
    std::fprintf(stderr, "zovi-render: %s\n", Printable(e).c_str());
  int status = plan.errors.empty() ? kExitDone : kExitSongRefused;
  if (!refused.empty()) status = std::max(status, kExitNotWritten);
  if (plan.jobs.empty()) return std::max(status, kExitSongRefused);  // nothing to render
  if (!MakeOutDir(plan.outDir)) return kExitNotWritten;
  for (const RenderJob& j : plan.jobs) {  // an archive's folder and those inside it
    std::error_code ec;
    if (j.archive && !j.out.empty()) fs::create_directories(j.out.parent_path(), ec);
  }
  // No more threads than songs, and at least one: 8 asked for 3 songs gives 3, and 0 gives 1.
  const int threads = std::max(1, std::min<int>(jobs, int(plan.jobs.size())));
  JobBoard board(plan.jobs.size());
  board.tty = isatty(STDERR_FILENO);
  // Sized before the threads start, so the slots they write to never move.
  std::vector<RenderResult> results(plan.jobs.size());
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] { TakeAndRenderJobs(plan, o, board, results); });
  // Polls five times a second on a terminal. Elsewhere board.tty is false and the run goes
  // straight to the joins.
  while (board.tty && board.done < plan.jobs.size()) {
    DrawProgress(board, plan.jobs.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  for (std::thread& w : workers) w.join();
  if (board.tty) {
    DrawProgress(board, plan.jobs.size());
    std::fputc('\n', stderr);
  }
  if (!(o.stop && *o.stop))
    for (const std::string& e : TagAlbum(plan, results))
      std::fprintf(stderr, "zovi-render: %s\n", Printable(e).c_str());
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PrintTable(plan, results, planned.refusedSongs + int(refused.size()), wall, threads);
  if (o.stop && *o.stop) {  // a signal while the album was tagged stops the run too
    std::fprintf(stderr, "zovi-render: stopped by %s: the songs not finished are not written\n",
                 SignalName(*o.stop));
    // SIGINT, for example, is 2 and gives 130, the usual shell convention.
    return kExitSignal + *o.stop;
  }
  for (const RenderResult& r : results) status = std::max(status, r.status);
  return status;
}

}  // namespace zovi::tools
