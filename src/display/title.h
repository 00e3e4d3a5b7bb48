#pragma once
// The song title (columns 50-80, rows 13-15) and the PDX name (row 9) of the status panel.
#include "platform/platform.h"
#include "program/program.h"

namespace zovi::display {

constexpr int kTitleChars = 88;

// The driver's title, cut at CR or LF and at 88 characters, TABs as spaces, colours kept
// and nothing that would act outside the window (BuildTitleText). A title other
// than the one shown blanks the window first. While the window holds a load's error text
// (HoldLoadError), only a title other than the driver's at the failure replaces it.
// Returns the driver's title pointer.
platform::FarPtr ShowTitle(program::Program& prog);
// The title window now shows why a load failed: the driver's present title counts as
// shown, so that the reason stays readable until the driver's title changes or the next
// load clears titleHoldsLoadError.
void HoldLoadError(program::Program& prog);
// The driver's PDX name, at most 15 characters, in white. Returns the driver's pointer.
platform::FarPtr ShowPdxName(program::Program& prog);

// The text ShowTitle shows for the title at `title`: copying stops at CR, LF, 00h or after
// 88 characters; a TAB gives up to eight spaces, none beyond position 86. An attribute
// sequence (ESC "[" digits and ";" "m") is kept whole, or copying stops where it does not
// fit; every other escape sequence (ESC "[" ... letter, ESC "=" r c, ESC ")" x, ESC and one
// byte) is dropped whole, and so are BEL, BS, 0Bh, 0Ch and 1Eh. A sequence the title
// ends inside ends the text. The window is left in the normal attribute.
void BuildTitleText(program::Program& prog, platform::FarPtr title, char (&text)[kTitleChars + 1]);

}  // namespace zovi::display
