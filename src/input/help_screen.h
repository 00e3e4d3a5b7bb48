#pragma once
// The help screen: the key table shown page by page in a box over the list.
#include "app/program.h"

namespace zovi::input {

// Returns when the user has pressed a key after the last page.
void HelpScreen(app::Program& p);

}  // namespace zovi::input
