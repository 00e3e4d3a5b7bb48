#include "app/usage.h"

#include "program/shutdown.h"
#include "program/std_output.h"

namespace zovi::app {
namespace {

constexpr const char* kUsageLines[] = {
    "usage:",
    "\tzovi.exe [args]",
    "args:",
    "\t-dxxx:change directory",
    "\t-e   :GVRAM -> EMS",
    "\t-g   :not graphics init.",
    "\t-h   :help",
    "\t-m   :GVRAM -> main memory",
    "\t-mm  :repeat",
    "\t-n   :not directory sort",
    "\t-o   :not set original-device",
    "\t-p   :not palette init.",
    "\t-sRGB:screen backcolor(Hex.)",
};

}  // namespace

void ShowUsage(program::Program& prog) {
  program::PrintOut(prog, "zovi version %s", kVersionText);
  program::PrintOut(prog, " by the zovi developers\n");
  program::PrintOut(prog, "plays MDX songs through the mxdrv98 sound driver suite\n");
  for (const char* line : kUsageLines) program::PrintOut(prog, "%s\n", line);
  program::Shutdown(prog, program::kExitUsage);
}

}  // namespace zovi::app
