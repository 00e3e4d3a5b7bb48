/*
 * Polls one key a call and carries out its command before returning. KeyDispatch splits the key
 * word: the character in the low byte only detects ESC, while the scan code in the high byte goes
 * to Act, which tries the part keys, then the function keys, then the single keys. Commands share
 * state through the Program, so pdxLoadMode and the run flags outlast the key that set them.
 */
#include "input/key_dispatch.h"

#include "browser/drive_box.h"
#include "browser/file_list.h"
#include "browser/list_view.h"
#include "browser/navigation.h"
#include "browser/sequencing.h"
#include "devices/device_lines.h"
#include "devices/device_screen.h"
#include "display/keyboard_display.h"
#include "input/help_screen.h"
#include "platform/keyboard.h"
#include "platform/mxr.h"
#include "playback/control_block.h"
#include "playback/controls.h"
#include "playback/devices_refresh.h"
#include "playback/part_selection.h"
#include "playback/play_selected.h"
#include "program/run_flags.h"
#include "program/shutdown.h"

namespace zovi::input {

namespace {

constexpr uint8_t kEscChar = 0x1B;

// RETURN on a directory enters it and leaves pdxLoadMode alone; on any other entry it plays. The
// cursor must index an existing entry, as it is used here without a check.
void Return(program::Program& p, uint8_t shift) {
  const program::DirEntry& entry = p.fileList.entries[p.fileList.cursor];
  if (entry.flags & program::DE_DIR) {
    browser::EnterSelected(p);
    return;
  }
  // SHIFT wins when both are held: SHIFT or SHIFT+CTRL gives 2, CTRL alone 1, neither 0. It is
  // assigned on each play, so an earlier choice does not carry over.
  p.pdxLoadMode = (shift & platform::KS_SHIFT) ? 2 : (shift & platform::KS_CTRL) ? 1 : 0;
  playback::PlaySelected(p);
}

// Without the resident flag the key does nothing, so `call` never runs when MXR is absent.
void Mxr(program::Program& p, void (*call)(platform::Platform&)) {
  if (p.envFlags & program::EF_MXR_RESIDENT) call(p.platform);
}

// Keys 1..8 and A S D F G H J K: the part letters.
bool PartKey(program::Program& p, uint8_t scan) {
  if (scan >= 0x01 && scan <= 0x08) {
    playback::TogglePartMask(p, scan);
    return true;
  }
  if (scan >= 0x1D && scan <= 0x24) {
    // Maps the scan codes 1Dh to 24h to 1 to 8: A gives 1, K (24h) gives 8. The 0 left over is
    // what the keypad's star passes.
    playback::SelectPcmParts(p, scan - 0x1D + 1);
    return true;
  }
  return false;
}

}  // namespace

void FunctionKey(program::Program& p, int f) {
  switch (f) {
    case 1:
      playback::StepVolume(p, +1);
      break;
    case 2:
      playback::StepVolume(p, -1);
      break;
    case 3:
      playback::FadeOut(p);
      break;
    case 4:
      playback::StepBaseSpeed(p, -1);
      break;
    case 5:
      playback::StepBaseSpeed(p, +1);
      break;
    case 6:
      playback::StopSong(p);
      break;
    case 7:
      playback::PauseSong(p);
      break;
    case 8:
      playback::ResumeSong(p);
      break;
    case 9:
      playback::ClearPcm(p);
      break;
    case 10:
      DriveSelection(p);
      break;
    case 11:
      // Clears the mode that an earlier SHIFT or CTRL with RETURN may have left, before the song
      // is started.
      p.pdxLoadMode = 0;
      browser::PlayPrevious(p);
      break;
    case 12:
      p.pdxLoadMode = 0;
      browser::PlayNext(p);
      break;
    case 13:
      devices::SelectDevices(p);
      devices::DrawDeviceLines(p);
      break;
    case 14:
      playback::StepDetune(p, +1);
      break;
    case 15:
      playback::StepDetune(p, -1);
      break;
    case 16:
      // Cases 16 and 17 only set and clear this one flag; neither ends a song here.
      p.runFlags |= program::RF_FADE_END;
      break;
    case 17:
      p.runFlags &= ~program::RF_FADE_END;
      break;
    case 18:
      playback::ResetDevices(p);
      devices::DrawDeviceLines(p);
      break;
    case 19:
      browser::PlayRandom(p);
      break;
    case 20:
      program::Shutdown(p, program::kExitNormal);
  }
}

namespace {

void Act(program::Program& p, uint8_t scan, uint8_t shift) {
  if (PartKey(p, scan)) return;
  // The twenty function keys lie in two runs of ten scan codes: kScanF1 + 9 gives 10, and kScanF11
  // starts again at 11.
  if (scan >= kScanF1 && scan < kScanF1 + 10) return FunctionKey(p, scan - kScanF1 + 1);
  if (scan >= kScanF11 && scan < kScanF11 + 10) return FunctionKey(p, scan - kScanF11 + 11);
  switch (scan) {
    case kScanYen:
      browser::GoToRoot(p);
      break;
    case kScanBs:
      browser::GoToParent(p);
      break;
    case kScanQ:
      program::Shutdown(p, program::kExitInPlace);
    case kScanReturn:
      Return(p, shift);
      break;
    case kScanL:
    case kScanHome:
      DriveSelection(p);
      break;
    case kScanRollUp:
    case kScanDown:
      browser::CursorDown(p);
      break;
    case kScanRollDown:
    case kScanUp:
      browser::CursorUp(p);
      break;
    case kScanIns:
      playback::StepBaseSpeed(p, -1);
      break;
    case kScanDel:
      playback::StepBaseSpeed(p, +1);
      break;
    case kScanLeft:
      browser::CursorLeft(p);
      break;
    case kScanRight:
      browser::CursorRight(p);
      break;
    case kScanHelp:
      HelpScreen(p);
      break;
    case kScanPadMinus:
      Mxr(p, platform::MxrPrevSong);
      break;
    case kScanPadSlash:
      Mxr(p, platform::MxrToggleOrder);
      break;
    case kScanPadStar:
      playback::SelectPcmParts(p, 0);
      break;
    case kScanPadPlus:
      Mxr(p, platform::MxrNextSong);
      break;
    case kScanPad1:
      playback::StepDetune(p, +1);
      break;
    case kScanPad2:
      playback::StepDetune(p, -1);
      break;
    case kScanPadEqual:
      RunViewer(p);
      break;
    case kScanPadComma:
      Mxr(p, platform::MxrLoadPdx);
      break;
    case kScanPadPeriod:
      Mxr(p, platform::MxrNoPdx);
      break;
    default:
      break;
  }
}

}  // namespace

// Returns -1 for ESC, leaving the quitting to the caller, and 0 for no key or a key dealt with.
// ESC is tested before the scan code is looked at.
int16_t KeyDispatch(program::Program& p) {
  uint16_t key = platform::KbdPollKey(p.platform);
  // Read after the poll, so this is the shift state at dispatch, which can differ from the state
  // when the key was struck.
  uint8_t shift = platform::KbdShiftState(p.platform);
  if (key == 0) return 0;
  if ((key & 0xFF) == kEscChar) return -1;
  Act(p, static_cast<uint8_t>(key >> 8), shift);
  return 0;
}

void DriveSelection(program::Program& p) {
  browser::SelectDrive(p);
  playback::SetCbFlags(p, playback::CB_DISPLAY_ON | playback::CB_REDRAW);
  display::KeyboardPass(p);
  // Raised again after the pass, so a redraw is still requested whatever that pass did with the
  // flags.
  playback::SetCbFlags(p, playback::CB_DISPLAY_ON | playback::CB_REDRAW);
  devices::DrawDeviceLines(p);
  browser::ScanDirectory(p);
}

}  // namespace zovi::input
