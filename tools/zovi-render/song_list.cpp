/*
 * Measures each planned song without playing it and prints a tab-separated line, using the same
 * loading, bank search and tag code as a render. SongLine builds the whole line before anything is
 * printed, so a song that fails leaves only its message on standard error. ListSongs then goes on
 * to the next song and remembers the failure in the status.
 */
#include "song_list.h"

#include <cstdio>

#include "exit_codes.h"
#include "machine/chargen/jis_unicode.h"
#include "machine/chargen/title_line.h"
#include "machine/clock.h"
#include "machine/mxdrv/mdx_file.h"
#include "machine/mxdrv/song_length.h"
#include "render_song.h"
#include "song_source.h"
#include "tags.h"

namespace zovi::tools {

namespace {

// The song's line; false with the reason in `error` when it cannot be read.
bool SongLine(const RenderJob& job, const RenderOptions& o, std::string& line, std::string& error) {
  std::vector<uint8_t> mdx;
  std::optional<machine::mxdrv::MdxSong> song;
  if (!LoadSong(job, mdx, song, &error)) return false;
  machine::chargen::JisUnicode unicode;
  std::string bank = "-";
  // A missing bank is only noted beside its name; the song still counts as listed.
  if (!song->pdxName.empty()) {
    bank = machine::chargen::TitleLine(unicode, song->pdxName);
    if (!FindJobBank(job, o, song->pdxName)) bank += " (not found)";
  }
  // The limit is in machine samples: at 62 500 Hz, 600 s gives 37 500 000.
  const uint64_t limit = uint64_t(o.seconds * machine::kSampleRate);
  const machine::mxdrv::SongLength length =
      machine::mxdrv::MeasureSong(*song, o.loops, !o.noFade, limit);
  char seconds[48];
  std::snprintf(seconds, sizeof seconds, "%.1f s%s",
                double(std::min(length.samples, limit)) / machine::kSampleRate,
                length.ended ? "" : " (time limit)");
  // Only the title is taken from these tags; the bank has its own column.
  line = Printable(job.song.string()) + "\t" + TagsFor(job.song, song->title, "", true).title +
         "\t" + bank + "\t" + seconds;
  return true;
}

}  // namespace

int ListSongs(const BatchPlan& plan, const RenderOptions& o) {
  for (const std::string& n : plan.notes)
    std::fprintf(stderr, "zovi-render: %s\n", Printable(n).c_str());
  for (const std::string& e : plan.errors)
    std::fprintf(stderr, "zovi-render: %s\n", Printable(e).c_str());
  // Notes leave the status alone, while one planning error makes it a refusal even if every job
  // lists well.
  int status = plan.errors.empty() ? kExitDone : kExitSongRefused;
  for (const RenderJob& job : plan.jobs) {
    std::string line, error;
    if (SongLine(job, o, line, error)) {
      std::printf("%s\n", line.c_str());
    } else {
      std::fprintf(stderr, "zovi-render: %s\n", Printable(error).c_str());
      status = kExitSongRefused;
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace zovi::tools
