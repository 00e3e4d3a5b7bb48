// zovi-mkdemo: writes the demo folder of songs composed for zovi (MDX files and the PDX banks
// of their synthesised, ADPCM-encoded samples).
//
// Exit status: 0 written, 1 usage, 2 a song did not compose or a file could not be written,
// 70 an internal error (one line).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "demo_folder.h"
#include "host/guarded_main.h"
#include "host/tool_arguments.h"

namespace {

int Main(int argc, char** argv) {
  std::string dir;
  bool list = false;
  CLI::App app{"Writes zovi's demo folder: songs composed for zovi and their sample banks."};
  app.add_option("dir", dir, "folder to write (made if missing)")->required();
  app.add_flag("-l,--list", list, "print each song with its length");
  if (const auto status = zovi::host::ParseToolArguments(app, "zovi-mkdemo", argc, argv))
    return *status;
  std::string error;
  if (!zovi::tools::WriteDemoFolder(dir, &error)) {
    std::fprintf(stderr, "zovi-mkdemo: %s\n", error.c_str());
    return 2;
  }
  if (list) {
    for (const auto& s : zovi::tools::DemoSongs()) {
      const auto song = zovi::tools::ComposeSong(s.plan, nullptr);
      std::printf("%-16s %6.1f s a pass%s\n", s.path.c_str(), song ? song->seconds : 0.0,
                  song && song->loopTick ? ", loops" : "");
    }
  }
  std::printf("zovi-mkdemo: wrote the demo songs to %s\n", dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return zovi::host::GuardedMain("zovi-mkdemo", [&] { return Main(argc, argv); });
}
