/*
 * Brings the machine from its state at start to the program's first screen, in one fixed sequence
 * run by SetUpEnvironment. The steps talk through flag words in the Program: some bits are read as
 * requests, such as where to keep the graphics, and others record what was found or changed.
 * CheckDriver has to come before the refusal of resident tools, which only looks at the bits it
 * left. A refusal goes through Shutdown and does not come back, so later steps can rely on the
 * earlier checks having passed.
 */
#include "app/environment_checks.h"

#include <cstring>
#include <vector>

#include "app/preferences.h"
#include "app/small_font.h"
#include "browser/random.h"
#include "display/screen_layout.h"
#include "gvram/gvram_keeping.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/fkey.h"
#include "platform/mouse.h"
#include "playback/control_block.h"
#include "program/shutdown.h"
#include "program/std_output.h"

namespace zovi::app {
namespace {

constexpr platform::FarPtr kBiosFlagByte{0x0000, 0x0500};
constexpr uint8_t kBiosFlagBit = 0x20;
// Exactly eight characters with no NUL, so sizeof is the length to compare and string functions
// must not be used on it.
constexpr char kMxrSignature[8] = {'M', 'X', 'R', '-', 'P', 'C', '9', '8'};
// An environment block holds at most 32 KB, so no value is longer.
constexpr size_t kEnvValueLimit = 32768;

void SetBiosFlag(program::Program& prog) {
  uint8_t flags = platform::PeekByte(prog.platform, kBiosFlagByte);
  // A bit already set on entry is left without a note, so RF_BIOS_FLAG_SET means that this program
  // set it: 0x04 becomes 0x24 and is noted, 0x24 is not.
  if (flags & kBiosFlagBit) return;
  platform::PokeByte(prog.platform, kBiosFlagByte, flags | kBiosFlagBit);
  prog.runFlags |= program::RF_BIOS_FLAG_SET;
}

void KeepGraphics(program::Program& prog) {
  // The two copies are independent. If EMS set-up does not end in RF_EMS_READY, that save is
  // skipped, and main memory is used only if its own flag is set.
  if (prog.runFlags & program::RF_GVRAM_EMS) {
    gvram::EmsSetUp(prog);
    if (prog.runFlags & program::RF_EMS_READY) gvram::SaveGvramToEms(prog);
  }
  if (prog.runFlags & program::RF_GVRAM_MAIN) gvram::SaveGvramToMain(prog);
}

// MXR takes the mouse for itself, so a mouse is used only without it.
void SetUpMouse(program::Program& prog) {
  platform::Platform& p = prog.platform;
  // A non-zero reset result counts as no mouse. The reset comes first, so it is made even when MXR
  // is resident.
  if (platform::MouseReset(p) != 0 || MxrResident(prog)) return;
  prog.runFlags |= program::RF_MOUSE;
  platform::MouseShow(p);
  platform::MouseSetRange(p, 8, 631, 48, 399);
  platform::MouseSetPos(p, 320, 300);
}

// The machine's time of day in seconds: a virtual-clock run draws the same songs each time.
void SeedFromClock(program::Program& prog) {
  platform::DosTime t = platform::DosGetTime(prog.platform);
  // The cast keeps 16 bits of up to 86399 seconds, so seeds repeat late in the day: 18:12:16 is
  // 65536 and gives 0, like midnight.
  browser::SeedRandom(prog, uint16_t(t.hour * 3600 + t.minute * 60 + t.second));
}

void RefuseResidentTools(program::Program& prog) {
  if (prog.runFlags & program::RF_KBDISP_RESIDENT) {
    platform::ConClear(prog.platform);
    program::PrintOut(prog, "MXKB or MXBM%s", " is already exist\n");
    program::Shutdown(prog, program::kExitResident);
  }
  if (prog.envFlags & program::EF_KOM_RESIDENT) {
    platform::ConClear(prog.platform);
    program::PrintOut(prog, "MXKOM%s", " is already exist\n");
    program::Shutdown(prog, program::kExitResident);
  }
}

}  // namespace

void SetUpEnvironment(program::Program& prog) {
  platform::Platform& p = prog.platform;
  // Must be read before FkeyLineShow below, which would hide the state found at entry.
  if (!platform::FkeyLineShown(p)) prog.runFlags |= program::RF_FKEY_LINE_HIDDEN;
  SeedFromClock(prog);
  platform::DosSetBreak(p, 0);
  platform::ConTextMode(p);
  platform::FkeyLineShow(p);
  SetBiosFlag(prog);
  CheckDriver(prog);
  // The graphics are copied before DrawScreenLayout draws anything, and after the driver check, so
  // a refused start makes no copy.
  KeepGraphics(prog);
  SetUpMouse(prog);
  platform::ConSetCursor(p, 0);
  ReadPdxDirectory(prog);
  ReadPreferences(prog);
  RefuseResidentTools(prog);
  platform::ConClear(p);
  BuildSmallFont(prog);
  display::DrawScreenLayout(prog);
}

void CheckDriver(program::Program& prog) {
  platform::Platform& p = prog.platform;
  int version = platform::DriverGetVersion(p);
  // 0x0206 itself passes and 0x0205 is refused.
  if (version < kMinDriverVersion) {  // -1 as well: no driver at all
    platform::ConClear(p);
    program::PrintOut(prog, "This needs mxdrv98 above version 2.06\n");
    program::Shutdown(prog, program::kExitDriver);
  }
  prog.runFlags |= program::RF_DRIVER_FOUND;
  prog.driverControlBlock = platform::DriverGetControlBlock(p);
  // Read before SetCbFlags changes the byte, so savedCbFlags and the tool tests below see it as it
  // was found.
  uint8_t flags = playback::CbByte(prog, playback::kCbFlags);
  prog.savedCbFlags = flags;
  playback::SetCbFlags(prog, playback::CB_DISPLAY_ON | playback::CB_REDRAW);
  if (flags & playback::CB_MXKB) prog.runFlags |= program::RF_KBDISP_RESIDENT;
  if (flags & playback::CB_MXKOM) prog.envFlags |= program::EF_KOM_RESIDENT;
  if (MxrResident(prog)) prog.envFlags |= program::EF_MXR_RESIDENT;
}

bool MxrResident(program::Program& prog) {
  platform::FarPtr vector = platform::DosGetVector(prog.platform, 0x52);
  char signature[sizeof kMxrSignature];
  platform::PeekBlock(prog.platform, vector + 2, signature, sizeof signature);
  return std::memcmp(signature, kMxrSignature, sizeof signature) == 0;
}

void ReadPdxDirectory(program::Program& prog) {
  char* field = prog.pdxDirectory;
  constexpr size_t kField = sizeof prog.pdxDirectory;
  // Room for the value, its backslash and the NUL.
  if (platform::DosGetEnv(prog.platform, "DOR", field, kField - 1) == 0) {
    std::strcat(field, "\\");
    return;
  }
  field[0] = '\0';
  // The first call fails both for an unset variable and for one that does not fit. A second try
  // with room for any value tells them apart: failing again means unset, which is silent. In a
  // field of 80 bytes, 78 characters would be the longest accepted.
  std::vector<char> value(kEnvValueLimit);
  if (platform::DosGetEnv(prog.platform, "DOR", value.data(), value.size()) != 0) return;
  program::PrintOut(prog,
                    "DOR is longer than %d characters: PDX files are read from the current "
                    "directory\n",
                    int(kField - 2));
}

}  // namespace zovi::app
