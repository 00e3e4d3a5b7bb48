#pragma once
// The demo folder that `make run` plays:
//   FMDEMO.MDX            FM only
//   DRUMS.MDX, DRUMS.PDX  ADPCM drums (the bank is also used by LONGPLAY.MDX)
//   PCM8DEMO.MDX, .PDX    PCM8 mode, several samples at once
//   LONGPLAY.MDX          about 72 s a pass, for fades and speed
//   MORE/BONUS.MDX        a song in a subdirectory
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "song.h"

namespace zovi::tools {

struct DemoSong {
  std::string path;  // relative, '/' separated, 8.3 upper case
  SongPlan plan;
};

struct DemoFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

std::vector<DemoSong> DemoSongs();
// Every file of the folder, or nothing with `error` set when a song does not compose.
std::optional<std::vector<DemoFile>> DemoFiles(std::string* error);
// Writes the files under `dir`. A missing `dir` is made whole or not at all: the files go to
// a sibling staging folder first, which is then renamed.
bool WriteDemoFolder(const std::filesystem::path& dir, std::string* error);

}  // namespace zovi::tools
