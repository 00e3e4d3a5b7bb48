// Scanning and drawing a directory of 600 entries (300 directories, 300 songs), as a
// change of directory does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "browser/file_list.h"
#include "machine/machine.h"
#include "machine/machine_config.h"
#include "program/program.h"

namespace {

// The constructor fills a fresh directory and the destructor deletes it, so an instance must be
// declared before the machine that maps it as a drive and so outlive it.
class TempDrive {
 public:
  TempDrive() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zovi-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) root_ = tmpl;
    // 37 and 53 share no factor with 300, so each product modulo 300 takes every value from 0 to
    // 299 once, out of order: DIR000, DIR037, DIR074 and, at i = 9, 333 % 300 = DIR033.
    for (int i = 0; i < 300; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "DIR%03d", (i * 37) % 300);
      std::filesystem::create_directory(root_ / name);
      std::snprintf(name, sizeof name, "SONG%03d.MDX", (i * 53) % 300);
      std::ofstream(root_ / name) << "x";
    }
  }
  ~TempDrive() {
    // With an error_code a failed removal is not thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

void BM_ScanAndDrawDirectory(benchmark::State& state) {
  TempDrive drive;
  zovi::machine::MachineConfig config;
  config.dos.drives = {{'A', drive.root().string()}};
  config.dos.startDirectory = drive.root().string();
  zovi::machine::Machine machine(config);
  auto prog = std::make_unique<zovi::program::Program>();
  prog->platform.machine = &machine;
  for (auto _ : state) {
    zovi::browser::ScanDirectory(*prog);
    benchmark::DoNotOptimize(prog->fileList.count);
  }
  // A scan that missed entries would otherwise report a time for less work.
  if (prog->fileList.count != 600) state.SkipWithError("the scan did not list 600 entries");
}
BENCHMARK(BM_ScanAndDrawDirectory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
