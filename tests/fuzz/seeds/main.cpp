// zovi-fuzz-seeds OUT: writes the seeds of every fuzz harness into OUT/<harness>/, replacing
// what an earlier run left there.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "seeds.h"

namespace {

namespace fs = std::filesystem;
using zovi::fuzz::Seed;

bool WriteSeeds(const fs::path& dir, const std::vector<Seed>& seeds) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  // create_directories returns false for a folder that is already there, so a removal that failed
  // also ends here and old seeds are not mixed with new ones.
  if (!fs::create_directories(dir, ec)) return false;
  for (const Seed& seed : seeds) {
    std::ofstream out(dir / seed.name, std::ios::binary);
    if (!(out << seed.bytes)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zovi-fuzz-seeds OUT\n");
    return 1;
  }
  using namespace zovi::fuzz;
  const fs::path out = argv[1];
  // The whole table is built before the first folder is touched: a plan that does not compose ends
  // the process in Compose and leaves OUT as it was.
  const struct {
    const char* harness;
    std::vector<Seed> seeds;
  } sets[] = {{"mdx", MdxSeeds()},         {"pdx", PdxSeeds()},
              {"samples", SampleSeeds()},  {"devices", DeviceTableSeeds()},
              {"console", ConsoleSeeds()}, {"script", ScriptSeeds()},
              {"archive", ArchiveSeeds()}};
  for (const auto& set : sets) {
    // An empty set counts as a failure. The loop stops at the first one, so folders later in the
    // table keep their earlier contents.
    if (set.seeds.empty() || !WriteSeeds(out / set.harness, set.seeds)) {
      std::fprintf(stderr, "zovi-fuzz-seeds: cannot write the %s seeds\n", set.harness);
      return 1;
    }
  }
  return 0;
}
