// Archives as folders: a folder of 1000 archives listed against one of 1000 files (archives
// are told by a look at their first bytes, never opened to list their parent), an LZH of 200
// members entered and listed, and a song started from inside an archive against the same
// song on disk. The archives are packed by the bench itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "browser/file_list.h"
#include "machine/machine.h"
#include "machine/machine_config.h"
#include "platform/dos.h"
#include "program/program.h"
#include "support/archive_maker.h"

namespace {

namespace fs = std::filesystem;
using zovi::testing::ArchiveFile;

const std::string kSong = std::string("title\r\n\x1A") + std::string(6000, '\x40');

class TempDrive {
 public:
  TempDrive() {
    std::string tmpl = (fs::temp_directory_path() / "zovi-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) root_ = tmpl;
  }
  ~TempDrive() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

struct Run {
  explicit Run(const fs::path& root) {
    config.dos.drives = {{'A', root.string()}};
    config.dos.startDirectory = root.string();
    machine = std::make_unique<zovi::machine::Machine>(config);
    prog = std::make_unique<zovi::program::Program>();
    prog->platform.machine = machine.get();
  }
  zovi::machine::MachineConfig config;
  std::unique_ptr<zovi::machine::Machine> machine;
  std::unique_ptr<zovi::program::Program> prog;
};

// 1000 entries: archives (an LZH of one song each) or plain files of the same size.
void BM_ListFolderOf(benchmark::State& state) {
  const bool archives = state.range(0) != 0;
  TempDrive drive;
  std::string lzh = zovi::testing::StoredLzh({{"SONG.MDX", kSong}});
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, archives ? "S%04d.LZH" : "S%04d.DAT", i);
    zovi::testing::WriteBytes((drive.root() / name).string(),
                              archives ? lzh : std::string(lzh.size(), 'x'));
  }
  zovi::testing::WriteBytes((drive.root() / "A.MDX").string(), kSong);
  Run run(drive.root());
  for (auto _ : state) {
    zovi::browser::ScanDirectory(*run.prog);
    benchmark::DoNotOptimize(run.prog->fileList.count);
  }
  int want = archives ? 600 : 1;
  if (run.prog->fileList.count != want) state.SkipWithError("unexpected entry count");
}
BENCHMARK(BM_ListFolderOf)->Arg(0)->Arg(1)->ArgNames({"archives"})->Unit(benchmark::kMillisecond);

// Entering an LZH of 200 members (packed by lha at -lh5-) and listing it.
void BM_EnterLzhOf200(benchmark::State& state) {
  TempDrive drive;
  fs::path src = drive.root() / "src";
  fs::create_directory(src);
  for (int i = 0; i < 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%03d.MDX", i);
    zovi::testing::WriteBytes((src / name).string(), kSong + name);
  }
  if (!zovi::testing::RunIn(src.string(), "lha ao5q ../BIG.LZH *.MDX")) {
    state.SkipWithError("lha failed");
    return;
  }
  fs::remove_all(src);
  zovi::testing::WriteBytes((drive.root() / "OTHER.ZIP").string(),
                            zovi::testing::StoredZip({{"X.MDX", kSong}}, false));
  Run run(drive.root());
  zovi::platform::Platform& p = run.prog->platform;
  for (auto _ : state) {
    // Another archive in between, so that each entry reads the LZH's index anew.
    zovi::platform::DosChDir(p, "\\OTHER.ZIP");
    zovi::platform::DosChDir(p, "\\BIG.LZH");
    zovi::browser::ScanDirectory(*run.prog);
    benchmark::DoNotOptimize(run.prog->fileList.count);
  }
  if (run.prog->fileList.count != 201) state.SkipWithError("the LZH did not list 200 songs");
}
BENCHMARK(BM_EnterLzhOf200)->Unit(benchmark::kMillisecond);

// The song and its bank opened and read whole, as a load does: on disk or in an LZH.
void BM_StartSongFrom(benchmark::State& state) {
  const bool archive = state.range(0) != 0;
  TempDrive drive;
  const std::string bank(60000, '\x11');
  std::vector<ArchiveFile> files = {{"SONG.MDX", kSong}, {"SONG.PDX", bank}};
  for (int i = 0; i < 30; ++i) files.push_back({"OTHER" + std::to_string(i) + ".MDX", kSong});
  if (archive) {
    zovi::testing::WriteBytes((drive.root() / "SONGS.LZH").string(),
                              zovi::testing::StoredLzh(files));
  } else {
    fs::create_directory(drive.root() / "SONGS");
    for (const auto& f : files)
      zovi::testing::WriteBytes((drive.root() / "SONGS" / f.name).string(), f.data);
  }
  Run run(drive.root());
  zovi::platform::Platform& p = run.prog->platform;
  zovi::platform::DosChDir(p, archive ? "SONGS.LZH" : "SONGS");
  for (auto _ : state) {
    size_t total = 0;
    for (const char* name : {"SONG.MDX", "SONG.PDX"}) {
      int h = zovi::platform::DosOpenRead(p, name);
      for (int n; h >= 0 && (n = zovi::platform::DosRead(p, h, {0x6000, 0}, 0x8000)) > 0;)
        total += n;
      zovi::platform::DosClose(p, h);
    }
    if (total != kSong.size() + bank.size()) state.SkipWithError("the song did not read whole");
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StartSongFrom)->Arg(0)->Arg(1)->ArgNames({"archive"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
