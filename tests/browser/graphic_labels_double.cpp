// The browser tests look at text VRAM and the box's own graphics rectangles only; the
// labels the drive box redraws last are the screen set-up's, tested with it. This weak
// definition gives way to the real one wherever that is linked in.
#include "app/graphic_labels.h"

namespace zovi::app {

__attribute__((weak)) void DrawGraphicLabels(Program&) {}

}  // namespace zovi::app
