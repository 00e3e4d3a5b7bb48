/*
 * Puts the version header and the fixed option lines into one list, which ShowUsage prints line by
 * line before it ends the program.
 */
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

std::vector<std::string> UsageLines() {
  std::vector<std::string> lines{
      std::string("zovi version ") + kVersionText + " by the zovi developers",
      "plays MDX songs through the mxdrv98 sound driver suite"};
  lines.insert(lines.end(), std::begin(kUsageLines), std::end(kUsageLines));
  return lines;
}

void ShowUsage(program::Program& prog) {
  // The line goes in as an argument, not as the format, so a percent sign in it would print
  // unchanged.
  for (const std::string& line : UsageLines()) program::PrintOut(prog, "%s\n", line.c_str());
  // Shutdown must not return, since ShowUsage is declared noreturn.
  program::Shutdown(prog, program::kExitUsage);
}

}  // namespace zovi::app
