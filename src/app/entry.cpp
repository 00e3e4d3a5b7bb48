#include "app/entry.h"

#include <memory>

#include "app/program.h"
#include "app/startup.h"

namespace zovi::app {

int ProgramMain(platform::Platform& platform, int argc, char** argv) {
  // The instance holds the file list and the other large records: keep it off the stack.
  auto prog = std::make_unique<Program>();
  prog->platform = platform;
  StartUp(*prog, argc, argv);
}

}  // namespace zovi::app
