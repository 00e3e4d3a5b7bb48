/*
 * Copies the four graphics planes out to expanded or main memory and back again. The EMS path
 * needs EmsSetUp first, because saving and restoring use the handle and frame segment it stores in
 * prog, and EmsRelease last. The main-memory path keeps its four block addresses in
 * prog.gvramCopy, which also serves as the mark that a copy exists. Both paths move bytes through
 * a temporary host buffer.
 */
#include "gvram/gvram_keeping.h"

#include <vector>

#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/far_memory.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "program/shutdown.h"
#include "program/std_output.h"

namespace zovi::gvram {
namespace {

constexpr uint16_t kPlaneSegments[kGvramPlanes] = {
    platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen, platform::kGvramIntensity};
constexpr uint8_t kFramePage = 0;
// DOS allocates in paragraphs of 16 bytes, so a plane of 32000 bytes takes 2000.
constexpr uint16_t kPlaneParagraphs = kPlaneBytes / 16;
constexpr uint16_t kEmsVersion4 = 0x40;

// A key wait after each message of a set-up that the run survives.
int SetUpRefused(program::Program& prog, const char* message) {
  program::PrintOut(prog, "%s", message);
  platform::KbdWaitKey(prog.platform);
  return -1;
}

// Used once the EMS pages are allocated: from there on a failure ends the run instead of returning
// -1.
[[noreturn]] void SetUpFatal(program::Program& prog, const char* message) {
  program::PrintOut(prog, "%s", message);
  program::Shutdown(prog, program::kExitEms);
}

// Graphics memory is read with GfxReadBlock and the copy written with PokeBlock; CopyFarToPlane is
// the mirror image, so the two must not be swapped.
void CopyPlaneToFar(program::Program& prog, platform::FarPtr from, platform::FarPtr to, size_t n) {
  std::vector<uint8_t> bytes(n);
  platform::GfxReadBlock(prog.platform, from, bytes.data(), n);
  platform::PokeBlock(prog.platform, to, bytes.data(), n);
}

void CopyFarToPlane(program::Program& prog, platform::FarPtr from, platform::FarPtr to, size_t n) {
  std::vector<uint8_t> bytes(n);
  platform::PeekBlock(prog.platform, from, bytes.data(), n);
  platform::GfxWriteBlock(prog.platform, to, bytes.data(), n);
}

// Maps logical page `page` of the copy into physical page 0.
bool MapCopyPage(program::Program& prog, int page) {
  return platform::EmsMapPage(prog.platform, prog.emsHandle, kFramePage, uint16_t(page)) == 0;
}

}  // namespace

int EmsSetUp(program::Program& prog) {
  platform::Platform& p = prog.platform;
  if (platform::EmsCheck(p) != 0) return SetUpRefused(prog, "\nEMM error.\nhit any key.\n");
  uint16_t version = 0;
  if (platform::EmsGetVersion(p, version) != 0) {
    return SetUpRefused(prog, "\nEMM error.\nhit any key.\n");
  }
  // EMS reports its version as two BCD digits, so 3.2 arrives as 0x32 and is refused, while 4.0
  // arrives as 0x40 and passes.
  if (version < kEmsVersion4) {
    return SetUpRefused(prog, "\nuse above EMM version 4.\nhit any key.\n");
  }
  if (platform::EmsAllocate(p, kEmsCopyPages, prog.emsHandle) != 0) {
    return SetUpRefused(prog, "\ncouldn't EMS allocate.\nhit any key.\n");
  }
  if (platform::EmsSetHandleName(p, prog.emsHandle, kEmsHandleName) != 0) {
    SetUpFatal(prog, "Fatal:can't set handlename.\n");
  }
  // The page map is saved before MapCopyPage first changes physical page 0, so that EmsRelease can
  // put the earlier mapping back.
  if (platform::EmsSavePageMap(p, prog.emsHandle) != 0) {
    SetUpFatal(prog, "Fatal:can't save EMS page map.\n");
  }
  if (platform::EmsGetPageFrame(p, prog.emsFrameSegment) != 0) {
    SetUpFatal(prog, "Fatal:can't get page address.\n");
  }
  // Set only after the handle, the saved map and the frame segment are all in place.
  prog.runFlags |= program::RF_EMS_READY;
  return 0;
}

void SaveGvramToEms(program::Program& prog) {
  const platform::FarPtr frame{prog.emsFrameSegment, 0};
  for (int k = 0; k < kGvramPlanes; ++k) {
    for (int half = 0; half < 2; ++half) {
      // Each half must be mapped before it is copied, since all eight pages appear at the same
      // frame address. Green (k = 2), second half, uses page 5 and plane offset 16000.
      if (!MapCopyPage(prog, 2 * k + half)) {
        program::PrintOut(prog, "map handle page fault\n");
        program::Shutdown(prog, program::kExitEms);
      }
      const platform::FarPtr plane{kPlaneSegments[k], uint16_t(half * kHalfPlaneBytes)};
      CopyPlaneToFar(prog, plane, frame, kHalfPlaneBytes);
    }
  }
}

void RestoreGvramFromEms(program::Program& prog) {
  const platform::FarPtr frame{prog.emsFrameSegment, 0};
  for (int k = 0; k < kGvramPlanes; ++k) {
    for (int half = 0; half < 2; ++half) {
      if (!MapCopyPage(prog, 2 * k + half)) {
        program::PrintOut(prog, "map handle page fault\n");
        // DosExit is called directly because Shutdown would be entered a second time from here.
        platform::DosExit(prog.platform, program::kExitEms);  // already inside the shutdown
      }
      const platform::FarPtr plane{kPlaneSegments[k], uint16_t(half * kHalfPlaneBytes)};
      CopyFarToPlane(prog, frame, plane, kHalfPlaneBytes);
    }
  }
}

void EmsRelease(program::Program& prog) {
  platform::Platform& p = prog.platform;
  // The map goes back before the handle is freed, because EMS keeps the saved map under that
  // handle.
  if (platform::EmsRestorePageMap(p, prog.emsHandle) != 0) platform::DosExit(p, program::kExitEms);
  if (platform::EmsFree(p, prog.emsHandle) != 0) platform::DosExit(p, program::kExitEms);
}

void SaveGvramToMain(program::Program& prog) {
  platform::Platform& p = prog.platform;
  std::array<platform::FarPtr, kGvramPlanes> blocks{};
  bool all = true;
  for (auto& block : blocks) {
    // A failed allocation leaves its entry null, which tells the clean-up below which blocks to
    // free.
    uint16_t seg = 0;
    if (platform::DosAllocMem(p, kPlaneParagraphs, seg) == 0) {
      block = platform::FarPtr{seg, 0};
    } else {
      all = false;
    }
  }
  if (!all) {
    for (auto& block : blocks) {
      // The blocks already obtained are freed here, as prog.gvramCopy does not know them yet.
      if (!block.IsNull()) platform::DosFreeMem(p, block.seg);
    }
    program::PrintOut(prog, "malloc error\r\n");
    program::Shutdown(prog, program::kExitMemory);
  }
  // Stored only when all four blocks exist, so GvramSavedToMain can judge the whole set by entry
  // 0.
  prog.gvramCopy = blocks;
  for (int k = 0; k < kGvramPlanes; ++k) {
    CopyPlaneToFar(prog, platform::FarPtr{kPlaneSegments[k], 0}, blocks[k], kPlaneBytes);
  }
}

bool GvramSavedToMain(const program::Program& prog) {
  return !prog.gvramCopy[0].IsNull();
}

void RestoreGvramFromMain(program::Program& prog) {
  for (int k = 0; k < kGvramPlanes; ++k) {
    CopyFarToPlane(prog, prog.gvramCopy[k], platform::FarPtr{kPlaneSegments[k], 0}, kPlaneBytes);
  }
  // Freed in the reverse order of allocation; clearing each entry makes GvramSavedToMain false
  // afterwards.
  for (int k = kGvramPlanes - 1; k >= 0; --k) {
    platform::DosFreeMem(prog.platform, prog.gvramCopy[k].seg);
    prog.gvramCopy[k] = platform::FarPtr{};
  }
}

}  // namespace zovi::gvram
