#pragma once
// The top of every program's main: an exception that would leave main (and abort the
// process) is reported on one line of standard error and ends the run with a status of its
// own instead.
#include <functional>

namespace zovi::host {

// The exit status of a run ended by an unexpected failure (sysexits' EX_SOFTWARE).
inline constexpr int kInternalErrorStatus = 70;

// Runs `body` and gives its status; "NAME: internal error: WHAT" and kInternalErrorStatus
// when it throws.
int GuardedMain(const char* name, const std::function<int()>& body);

}  // namespace zovi::host
