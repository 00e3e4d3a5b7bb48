/*
 * Runs the external viewer and then puts back the text screen from a copy held in a DOS memory
 * block. Characters and attributes are saved before the program starts and restored after it ends.
 */
#include "input/key_dispatch.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/far_memory.h"
#include "platform/fkey.h"
#include "platform/graphics.h"

namespace zovi::input {

namespace {

constexpr uint16_t kTextBytes = 4000;  // 80 x 25 words
// Room for both copies: 8000 bytes are 500 paragraphs.
constexpr uint16_t kCopyParagraphs = 8000 / 16;
constexpr platform::FarPtr kTextCodes{0xA000, 0};
constexpr platform::FarPtr kTextAttrs{0xA200, 0};

void Copy(program::Program& p, platform::FarPtr from, platform::FarPtr to) {
  uint8_t bytes[kTextBytes];
  platform::PeekBlock(p.platform, from, bytes, sizeof bytes);
  platform::PokeBlock(p.platform, to, bytes, sizeof bytes);
}

}  // namespace

void RunViewer(program::Program& p) {
  uint16_t seg = 0;
  // Without memory for the copy it returns before the screen is touched, and the viewer does not
  // run.
  if (platform::DosAllocMem(p.platform, kCopyParagraphs, seg) != 0) return;
  platform::FarPtr codes{seg, 0}, attrs{seg, kTextBytes};
  Copy(p, kTextCodes, codes);
  Copy(p, kTextAttrs, attrs);
  platform::GfxHide(p.platform);
  platform::DosExecSearchPath(p.platform, "mxpv.com");  // a failure and the exit code are ignored
  Copy(p, codes, kTextCodes);
  Copy(p, attrs, kTextAttrs);
  platform::ConSetCursor(p.platform, 0);
  platform::FkeyLineShow(p.platform);
  platform::DosFreeMem(p.platform, seg);
  platform::GfxShow(p.platform);
}

}  // namespace zovi::input
