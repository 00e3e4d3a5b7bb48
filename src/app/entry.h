#pragma once
// The program's entry, called by the host once the machine is booted. It never returns
// normally: every end goes through Shutdown, which ends the process through the platform
// (the host's main catches the process exit and takes its status).
#include "platform/platform.h"

namespace zovi::app {

int ProgramMain(platform::Platform& platform, int argc, char** argv);

}  // namespace zovi::app
