#pragma once
// The drive selection box: a modal box over the middle of the screen that offers the drive
// letters A to Z and leaves the chosen drive current. It does not rescan; its callers do.
namespace zovi::app {
struct Program;
}

namespace zovi::browser {

void SelectDrive(app::Program& prog);

}  // namespace zovi::browser
