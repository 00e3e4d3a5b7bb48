#pragma once
// The graphics bank shown (port A4h) and the bank drawn into (port A6h): both bank 0.
#include "app/program.h"

namespace zovi::display {

void SelectGraphicsPages(app::Program& prog);

}  // namespace zovi::display
