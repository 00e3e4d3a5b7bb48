#pragma once
// The graphics bank shown (port A4h) and the bank drawn into (port A6h): both bank 0.
#include "program/program.h"

namespace zovi::display {

void SelectGraphicsPages(program::Program& prog);

}  // namespace zovi::display
