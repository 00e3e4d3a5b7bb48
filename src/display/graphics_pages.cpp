/*
 * Points display and drawing at the same bank, so drawing shows at once.
 */
#include "display/graphics_pages.h"

#include "platform/graphics.h"

namespace zovi::display {

void SelectGraphicsPages(program::Program& prog) {
  platform::OutPort(prog.platform, 0xA4, 0);
  platform::OutPort(prog.platform, 0xA6, 0);
}

}  // namespace zovi::display
