#pragma once
// --list: the songs of the inputs (songs, folders and archives as a batch takes them), one
// line each, without rendering:
//   <path> TAB <title> TAB <PDX bank> TAB <length>
// the path as the batch names the song (an archive's songs under the archive's path), the
// first line of the MDX title as the TITLE tag holds it, the bank the song names with
// " (not found)" when it is missing ("-" when it names none), and the length it would render
// to ("123.4 s", " (time limit)" added when it goes on past --seconds).
#include "batch.h"

namespace zovi::tools {

// Prints the list on standard output and what cannot be listed on standard error; the exit
// status as a batch's.
int ListSongs(const BatchPlan& plan, const RenderOptions& o);

}  // namespace zovi::tools
