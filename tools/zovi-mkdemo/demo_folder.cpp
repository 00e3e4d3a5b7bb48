/*
 * Composes the songs and builds both banks in memory before anything is written, so a song that
 * fails to compile leaves the disk untouched. The writer then picks between filling an existing
 * folder in place and staging a new one.
 */
#include "demo_folder.h"

#include <fstream>
#include <system_error>

#include "banks.h"
#include "songs.h"

namespace zovi::tools {

namespace fs = std::filesystem;

std::vector<DemoSong> DemoSongs() {
  return {{"FMDEMO.MDX", FmDemoSong()},
          {"DRUMS.MDX", DrumsSong()},
          {"PCM8DEMO.MDX", Pcm8Song()},
          {"LONGPLAY.MDX", LongPlaySong()},
          {"MORE/BONUS.MDX", BonusSong()}};
}

std::optional<std::vector<DemoFile>> DemoFiles(std::string* error) {
  std::vector<DemoFile> files;
  for (const DemoSong& s : DemoSongs()) {
    std::string why;
    auto song = ComposeSong(s.plan, &why);
    if (!song) {
      if (error) *error = s.path + ": " + why;
      return std::nullopt;
    }
    files.push_back({s.path, std::move(song->mdx)});
  }
  files.push_back({"DRUMS.PDX", DrumBank().Build()});
  files.push_back({"PCM8DEMO.PDX", Pcm8Bank().Build()});
  return files;
}

namespace {

bool WriteAll(const fs::path& dir, const std::vector<DemoFile>& files, std::string* error) {
  for (const DemoFile& f : files) {
    const fs::path path = dir / fs::path(f.path);
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, the stream fails to open and
    // the test below reports it.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    // Flushing first brings out errors of writes still held in the buffer.
    if (!out.flush()) {
      if (error) *error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteDemoFolder(const fs::path& dir, std::string* error) {
  const auto files = DemoFiles(error);
  if (!files) return false;
  std::error_code ec;
  // An existing folder is overwritten file by file, so a failure can leave old and new files
  // mixed.
  if (fs::exists(dir, ec)) return WriteAll(dir, *files, error);
  fs::path staging = dir;
  staging += ".partial";
  // Clears what a failed earlier run left behind.
  fs::remove_all(staging, ec);
  if (!WriteAll(staging, *files, error)) return false;
  fs::rename(staging, dir, ec);
  if (ec && error) *error = "cannot rename " + staging.string() + ": " + ec.message();
  return !ec;
}

}  // namespace zovi::tools
