#pragma once
// Reading the preferences of program/preferences.h from the environment block.
#include "program/program.h"

namespace zovi::app {

// ZOVI_AFTER_END and ZOVI_HELP; a value unset or not known leaves the default (stop,
// Japanese): the host has refused bad values before the program started.
void ReadPreferences(program::Program& prog);

}  // namespace zovi::app
