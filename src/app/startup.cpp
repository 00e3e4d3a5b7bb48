/*
 * Takes the program from its first saved record to its exit. RecordUserState comes first because
 * the options can already change the directory or end the program, and Shutdown restores from
 * prog.startupState. The displays and the first screen follow once SetUpEnvironment has returned,
 * and MainLoop runs until it reports the end.
 */
#include "app/startup.h"

#include <cstring>

#include "app/environment_checks.h"
#include "app/fkey_labels.h"
#include "app/logo.h"
#include "app/main_loop.h"
#include "app/options.h"
#include "app/start_argument.h"
#include "browser/file_list.h"
#include "devices/device_lines.h"
#include "diskerr/critical_error.h"
#include "display/keyboard_display.h"
#include "display/meter_hook.h"
#include "display/note_bins_hook.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/fkey.h"
#include "platform/mouse.h"
#include "playback/control_block.h"
#include "playback/devices_refresh.h"
#include "playback/part_selection.h"
#include "program/shutdown.h"

namespace zovi::app {
namespace {

constexpr platform::FarPtr kShiftByte{0x0000, 0x053A};
constexpr uint8_t kShiftBit = 0x01;
constexpr int kRedrawPcmLetters = -1;

// "\" followed by the default drive's current directory, as DOS reports it.
void RecordDirectory(program::Program& prog) {
  char path[64] = {};
  platform::DosGetCurDir(prog.platform, 0, path);
  program::StartupState& state = prog.startupState;
  state.directory[0] = '\\';
  // The limit leaves room for the backslash in front and for one last byte, which strncpy does not
  // write.
  std::strncpy(state.directory + 1, path, sizeof state.directory - 2);
  state.drive = uint16_t(platform::DosGetDrive(prog.platform));
}

// The keyboard display is drawn once, then the driver gets the meter and spectrum hooks;
// from here on the shutdown must take them out again.
void StartDisplays(program::Program& prog) {
  display::KeyboardPass(prog);
  display::InstallMeterHook(prog);
  display::InstallSpectrumHook(prog);
  // Shutdown takes the two hooks out only if this bit is set.
  prog.runFlags |= program::RF_RUNNING;
  playback::SetCbFlags(prog, playback::CB_DISPLAY_ON | playback::CB_REDRAW);
}

void DrawFirstScreen(program::Program& prog) {
  platform::Platform& p = prog.platform;
  if (prog.runFlags & program::RF_MOUSE) platform::MouseShow(p);
  playback::RefreshDevices(prog);
  devices::DrawDeviceLines(prog);
  // Fills the list that PlayStartSong searches, so it has to be done before that call.
  browser::ScanDirectory(prog);
  playback::SelectPcmParts(prog, kRedrawPcmLetters);
  bool shift = platform::PeekByte(p, kShiftByte) & kShiftBit;
  WriteFkeyLabels(prog, shift ? LabelSet::Shift : LabelSet::Normal);
}

}  // namespace

void RecordUserState(program::Program& prog) {
  // Goes in ahead of the DOS calls below, so that a disk error during them already meets the
  // handler.
  diskerr::InstallCriticalErrorHandler(prog);
  InstallLogo(prog);
  prog.startupState.breakState = uint8_t(platform::DosGetBreak(prog.platform));
  RecordDirectory(prog);
  // Has to be read before DrawFirstScreen writes the labels over the user's definitions; Shutdown
  // writes this copy back.
  platform::FkeyReadAll(prog.platform, prog.startupState.functionKeys.data());
}

void StartUp(program::Program& prog, int argc, char** argv) {
  RecordUserState(prog);
  ParseOptions(prog, argc, argv);
  SetUpEnvironment(prog);  // ends the program itself when it refuses to run
  StartDisplays(prog);
  DrawFirstScreen(prog);
  PlayStartSong(prog);
  MainLoop(prog);
  // Ends the process, so StartUp does not return to its caller.
  program::Shutdown(prog, program::kExitNormal);
}

}  // namespace zovi::app
