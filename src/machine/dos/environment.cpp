/*
 * Builds the program's environment block from the host's variables. PATH is rewritten through
 * DosPathList() before its length is checked, since its DOS form is what takes up the space.
 */
#include "machine/dos/environment.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace zovi::machine::dos {

namespace {
constexpr char kProgramPath[] = "A:\\ZOVI.EXE";
}

std::string DosPathList(const std::string& hostPath, const Drives& drives) {
  SjisConverter conv;
  std::string out;
  size_t pos = 0;
  while (pos <= hostPath.size()) {
    size_t colon = hostPath.find(':', pos);
    std::string dir =
        hostPath.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
    // Going one past the end stops the loop, which still runs once at pos == size().
    pos = colon == std::string::npos ? hostPath.size() + 1 : colon + 1;
    char real[PATH_MAX];
    // FromHost() needs a canonical path, so folders that do not resolve are dropped.
    if (dir.empty() || !realpath(dir.c_str(), real)) continue;
    if (auto p = drives.FromHost(real, conv)) {
      if (!out.empty()) out += ';';
      out += DosPathText(*p);
    }
  }
  return out;
}

std::vector<uint8_t> BuildEnvironment(char** hostEnv, const Drives& drives, size_t capacity) {
  std::vector<uint8_t> block;
  // 1 + 2 + 12 = 15 bytes are held back for the tail: with capacity 100, a first variable of 84
  // characters fits and one of 85 does not.
  size_t tail = 1 + 2 + sizeof kProgramPath;  // the closing NUL, 0001h, the path
  for (char** e = hostEnv; e && *e; ++e) {
    std::string var = *e;
    if (var.compare(0, 5, "PATH=") == 0) var = "PATH=" + DosPathList(var.substr(5), drives);
    // Goes on instead of stopping, as a later, shorter variable may still fit.
    if (block.size() + var.size() + 1 + tail > capacity) continue;
    block.insert(block.end(), var.begin(), var.end());
    block.push_back(0);
  }
  block.push_back(0);
  block.push_back(1);
  block.push_back(0);
  block.insert(block.end(), kProgramPath, kProgramPath + sizeof kProgramPath);
  return block;
}

}  // namespace zovi::machine::dos
