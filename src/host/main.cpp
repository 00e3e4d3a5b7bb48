// Entry point of zovi: the host boots the machine and runs the program on it. An exception
// that would leave main is one line on standard error and exit status 70 (host/guarded_main.h).
#include <cstdlib>
#include <iostream>

#include "app/entry.h"
#include "host/boot.h"
#include "host/guarded_main.h"

int main(int argc, char** argv) {
  return zovi::host::GuardedMain("zovi", [&] {
    return zovi::host::Boot(
        argc, argv, [](const char* name) { return std::getenv(name); }, zovi::app::ProgramMain,
        std::cout, std::cerr);
  });
}
