#pragma once
// Ending the process (int 21h AH=4Ch) unwinds to the host's main, or to a test, carrying the
// exit status. It is the only exception in the system.
namespace zovi::machine {

struct ProcessExit {
  int status;
};

}  // namespace zovi::machine
