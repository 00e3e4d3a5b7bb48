#pragma once
// The checks and set-up made once after the options are read: text screen and keyboard
// state, the sound driver (refused below version 2.06), the keyboard-display tools MXKB,
// MXBM and MXKOM (refused), MXR and the mouse, the graphics copy, the PDX directory from
// DOR, the small font and the first screen. A refusal ends the program here.
#include "program/program.h"

namespace zovi::app {

constexpr int kMinDriverVersion = 0x0206;

void SetUpEnvironment(program::Program& prog);

// Ends the program (2) without a usable driver; otherwise holds its control block, keeps
// the flag byte in savedCbFlags and turns the display on, and notes MXKB / MXBM, MXKOM and
// MXR.
void CheckDriver(program::Program& prog);

// Whether "MXR-PC98" stands 2 bytes past the int 52h vector, in its segment.
bool MxrResident(program::Program& prog);

// DOR followed by a backslash into pdxDirectory; unset leaves it empty. A value too long
// for the field is refused with a line on standard output and the current directory is
// used instead.
void ReadPdxDirectory(program::Program& prog);

}  // namespace zovi::app
