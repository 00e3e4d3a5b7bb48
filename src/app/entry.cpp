#include "app/entry.h"

#include <memory>

#include "app/startup.h"
#include "program/program.h"

namespace zovi::app {

int ProgramMain(platform::Platform& platform, int argc, char** argv) {
  // The instance holds the file list and the other large records: keep it off the stack.
  auto prog = std::make_unique<program::Program>();
  prog->platform = platform;
  StartUp(*prog, argc, argv);
}

}  // namespace zovi::app
