#pragma once
// The help screen: the key table shown page by page in a box over the list, in Japanese or
// (ZOVI_HELP=en) in English.
#include "program/program.h"

namespace zovi::input {

// Returns when the user has pressed a key after the last page.
void HelpScreen(program::Program& p);

}  // namespace zovi::input
