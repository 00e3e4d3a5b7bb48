#include "program/shutdown.h"

#include "app/logo.h"
#include "browser/drive_box.h"
#include "diskerr/drive_probe.h"
#include "display/graphics_clear.h"
#include "display/meter_hook.h"
#include "display/note_bins_hook.h"
#include "display/palette.h"
#include "gvram/gvram_keeping.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/fkey.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "playback/control_block.h"
#include "program/std_output.h"

namespace zovi::app {
namespace {

constexpr platform::FarPtr kBiosFlagByte{0x0000, 0x0500};
constexpr uint8_t kBiosFlagBit = 0x20;

void ClearBiosFlag(program::Program& prog) {
  uint8_t flags = platform::PeekByte(prog.platform, kBiosFlagByte);
  platform::PokeByte(prog.platform, kBiosFlagByte, flags & ~kBiosFlagBit);
}

// Back to the start drive and directory, unless the drive no longer answers: then the user
// picks a drive in the drive box and the start directory is not restored.
void ReturnToStartDirectory(program::Program& prog) {
  if (diskerr::ProbeDrive(prog, prog.startupState.drive) != 0) {
    browser::SelectDrive(prog);
    return;
  }
  platform::DosChDir(prog.platform, prog.startupState.directory);
}

void PrintFarewell(program::Program& prog) {
  platform::ConWindow(prog.platform, 1, 1, 80, 24);
  platform::ConClear(prog.platform);
  program::PrintOut(prog, "MDX has been buffering %d times since mxdrv residented :-)",
                    int(platform::DriverGetBufferCount(prog.platform)));
}

void RestoreKeptGraphics(program::Program& prog) {
  if ((prog.runFlags & program::RF_GVRAM_MAIN) && gvram::GvramSavedToMain(prog)) {
    gvram::RestoreGvramFromMain(prog);
  }
  if (prog.runFlags & program::RF_EMS_READY) {
    if (prog.runFlags & program::RF_GVRAM_EMS) gvram::RestoreGvramFromEms(prog);
    gvram::EmsRelease(prog);
  }
}

// Every flag bit returns to its start value, except CB_DRAW_ENABLE, which the driver side
// sets: it stays set if it is set now or was set at start.
void RestoreControlFlags(program::Program& prog) {
  uint8_t now = playback::CbByte(prog, playback::kCbFlags);
  playback::SetCbByte(prog, playback::kCbFlags,
                      prog.savedCbFlags | (now & playback::CB_DRAW_ENABLE));
}

}  // namespace
}  // namespace zovi::app

namespace zovi::program {

void Shutdown(Program& prog, int exitCode) {
  platform::Platform& p = prog.platform;
  if (prog.runFlags & RF_BIOS_FLAG_SET) app::ClearBiosFlag(prog);
  // The driver calls the display hooks from its interrupt code: they go before anything
  // else touches the driver, in the reverse order of their installation.
  if (prog.runFlags & RF_RUNNING) {
    display::RemoveSpectrumHook(prog);
    display::RemoveMeterHook(prog);
    prog.runFlags &= ~RF_RUNNING;
  }
  platform::FkeyWrite(p, 0, prog.startupState.functionKeys.data());
  if (prog.runFlags & RF_MOUSE) platform::MouseHide(p);
  platform::ConSetCursor(p, 1);
  if (exitCode != kExitUsage) display::ClearGraphicsForExit(prog);
  if (!(prog.runFlags & RF_NO_PALETTE)) display::SetPaletteEntry(prog, 0, 0, 0, 0);
  platform::DosSetBreak(p, prog.startupState.breakState);
  if (exitCode != kExitInPlace) app::ReturnToStartDirectory(prog);
  if (exitCode == kExitNormal || exitCode == kExitInPlace) app::PrintFarewell(prog);
  app::RestoreLogo(prog);
  if (prog.runFlags & RF_FKEY_LINE_HIDDEN) platform::FkeyLineHide(p);
  platform::KbdReset(p);
  app::RestoreKeptGraphics(prog);
  if (prog.runFlags & RF_DRIVER_FOUND) app::RestoreControlFlags(prog);
  platform::DosExit(p, exitCode);
}

}  // namespace zovi::program
