#include "app/startup.h"

#include <cstring>

#include "app/fkey_labels.h"
#include "app/logo.h"
#include "app/options.h"
#include "app/shutdown.h"
#include "browser/file_list.h"
#include "diskerr/critical_error.h"
#include "display/keyboard_display.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/fkey.h"
#include "platform/mouse.h"
#include "playback/control_block.h"
#include "playback/devices_refresh.h"
#include "playback/part_selection.h"

namespace zovi::app {
namespace {

constexpr platform::FarPtr kShiftByte{0x0000, 0x053A};
constexpr uint8_t kShiftBit = 0x01;
constexpr int kRedrawPcmLetters = -1;

// "\" followed by the default drive's current directory, as DOS reports it.
void RecordDirectory(Program& prog) {
  char path[64] = {};
  platform::DosGetCurDir(prog.platform, 0, path);
  StartupState& state = prog.startupState;
  state.directory[0] = '\\';
  std::strncpy(state.directory + 1, path, sizeof state.directory - 2);
  state.drive = uint16_t(platform::DosGetDrive(prog.platform));
}

// The environment checks and screen set-up come first; they refuse to run without a usable
// driver, so from here on the control block is held. In this build they are not there yet:
// the driver-side steps below wait for RF_DRIVER_FOUND, so an unheld (null) block is never
// read or written. After the first keyboard display pass the meter hook and then the
// spectrum hook are installed, and RF_RUNNING set; those hooks are not there yet either.
void PrepareFirstScreen(Program& prog) {
  platform::Platform& p = prog.platform;
  bool driver = prog.runFlags & RF_DRIVER_FOUND;
  if (driver) display::KeyboardPass(prog);
  if (driver) playback::SetCbFlags(prog, playback::CB_DISPLAY_ON | playback::CB_REDRAW);
  if (prog.runFlags & RF_MOUSE) platform::MouseShow(p);
  if (driver) playback::RefreshDevices(prog);
  browser::ScanDirectory(prog);
  if (driver) playback::SelectPcmParts(prog, kRedrawPcmLetters);
  bool shift = platform::PeekByte(p, kShiftByte) & kShiftBit;
  WriteFkeyLabels(prog, shift ? LabelSet::Shift : LabelSet::Normal);
}

}  // namespace

void RecordUserState(Program& prog) {
  diskerr::InstallCriticalErrorHandler(prog);
  InstallLogo(prog);
  prog.startupState.breakState = uint8_t(platform::DosGetBreak(prog.platform));
  RecordDirectory(prog);
  platform::FkeyReadAll(prog.platform, prog.startupState.functionKeys.data());
}

void StartUp(Program& prog, int argc, char** argv) {
  RecordUserState(prog);
  ParseOptions(prog, argc, argv);
  PrepareFirstScreen(prog);
  // The main loop runs here until ESC; it is not there yet, so the run ends at once, as
  // after ESC.
  Shutdown(prog, kExitNormal);
}

}  // namespace zovi::app
