/*
 * Composes the machine's picture, then draws the pointer into the same frame, so the order of the
 * two matters.
 */
#include "host/screen_image.h"

#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "machine/video/compose.h"

namespace zovi::host {

void ScreenImage(machine::Machine& machine, uint64_t now, std::vector<uint32_t>& frame) {
  // Compose gets a bare pointer, so the 256000 pixels must exist first.
  frame.resize(size_t(kScreenWidth) * kScreenHeight);
  machine::Compose(machine, frame.data(), now);
  const machine::Mouse& mouse = machine.mouse();
  if (mouse.PointerShown()) DrawPointer(frame.data(), mouse.X(), mouse.Y());
}

}  // namespace zovi::host
