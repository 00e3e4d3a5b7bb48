#pragma once
// The status panel's changing fields: the play state, the three live values, the directory,
// the song title and the PDX name.
#include "app/program.h"
#include "platform/platform.h"

namespace zovi::display {

// Once per main-loop pass after the key dispatch, and by the song loader: runs the
// play-state poll and rewrites the state text, the values and the directory.
void UpdateStatus(app::Program& p);
// The driver's title in its window (rows 13..15 from column 50); returns the title's address.
platform::FarPtr ShowTitle(app::Program& p);
// The driver's PDX name at (64, 9); returns the name's address.
platform::FarPtr ShowPdxName(app::Program& p);

}  // namespace zovi::display
