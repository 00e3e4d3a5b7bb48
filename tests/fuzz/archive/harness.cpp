// An archive on drive A:, walked through DOS as the browser and the loader walk folders:
// every folder listed and entered, every file opened and read to its end. Checked beyond the
// sanitizers: each file reads exactly as many bytes as its listing says, chdir into a folder
// and back out returns to where it was, and the archive's bytes stay as they were with
// nothing written beside it.
//
// Input: one byte choosing the archive's name (its extension), then the archive's bytes.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/fuzz_support.h"
#include "platform/dos.h"
#include "platform/program_data.h"
#include "support/program_fixture.h"

namespace {

using namespace zovi;

const char* const kNames[] = {"ARC.LZH", "ARC.ZIP", "ARC.7Z", "ARC.TAR", "ARC.TGZ", "ARC.BIN"};
constexpr int kMaxDepth = 3;
constexpr int kMaxEntries = 64;  // a folder's entries looked at, so each input runs quickly

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Found {
  std::string name;
  bool folder;
  uint32_t size;
};

std::vector<Found> List(platform::Platform& p) {
  std::vector<Found> found;
  platform::DosFindRecord rec{};
  for (int r = platform::DosFindFirst(p, "*.*", 0x10, rec);
       r == 0 && int(found.size()) < kMaxEntries; r = platform::DosFindNext(p, rec)) {
    if (rec.name[0] == '.') continue;
    found.push_back({rec.name, (rec.attrib & 0x10) != 0, rec.size});
  }
  return found;
}

void ReadWhole(platform::Platform& p, const Found& f) {
  int h = platform::DosOpenRead(p, f.name.c_str());
  if (h < 0) return;  // a damaged member does not open
  platform::FarPtr buf{0x6000, 0};
  uint32_t total = 0;
  for (int n; (n = platform::DosRead(p, h, buf, 0x8000)) > 0;) total += uint32_t(n);
  platform::DosClose(p, h);
  fuzz::Require(total == f.size, "a member reads as many bytes as its listing says");
}

void Walk(platform::Platform& p, int depth) {
  for (const Found& f : List(p)) {
    if (!f.folder) {
      ReadWhole(p, f);
      continue;
    }
    if (depth >= kMaxDepth) continue;
    char before[65], inside[65], after[65];
    platform::DosGetCurDir(p, 0, before);
    if (platform::DosChDir(p, f.name.c_str()) != 0) continue;
    platform::DosGetCurDir(p, 0, inside);
    Walk(p, depth + 1);
    platform::DosChDir(p, "..");
    platform::DosGetCurDir(p, 0, after);
    fuzz::Require(std::strcmp(before, after) == 0, "chdir .. comes back out of a folder");
    fuzz::Require(std::strcmp(before, inside) != 0, "chdir into a folder goes into it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader in(data, size);
  const char* name = kNames[in.Byte() % std::size(kNames)];
  const std::string bytes = in.Rest();
  testing::ProgramFixture env;
  env.WriteFile(name, bytes);
  program::Program& p = env.program();
  Walk(p.platform, 0);
  // A write inside is refused, and nothing reaches the disk.
  std::string target = std::string(name) + "\\NEW.MDV";
  int h = platform::DosCreate(p.platform, target.c_str());
  fuzz::Require(h < 0, "nothing is created inside an archive");
  fuzz::Require(FileBytes(env.root() / name) == bytes, "the archive is left as it was");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(env.root())) ++files;
  fuzz::Require(files == 1, "nothing appears beside the archive");
  return 0;
}
