#pragma once
// zovi-render's exit statuses; with several songs the run ends with the highest of theirs.
#include "host/guarded_main.h"

namespace zovi::tools {

constexpr int kExitDone = 0;
constexpr int kExitUsage = 1;
constexpr int kExitSongRefused = 2;  // unreadable, not a regular file of at most 64 KB, not MDX
constexpr int kExitNotWritten = 3;   // an output (or the output folder) not written
constexpr int kExitSignal = 128;     // + the signal (SIGINT, SIGTERM, SIGHUP) that stopped the run
constexpr int kExitInternal = host::kInternalErrorStatus;  // an internal error, one line

}  // namespace zovi::tools
