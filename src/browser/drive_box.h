#pragma once
// The drive selection box: a modal box over the middle of the screen that offers the drive
// letters A to Z and leaves the chosen drive current. It does not rescan; its callers do.
namespace zovi::program {
struct Program;
}

namespace zovi::browser {

void SelectDrive(program::Program& prog);

}  // namespace zovi::browser
