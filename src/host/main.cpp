// Entry point of zovi: the host boots the machine and runs the program on it.
// TEMPORARY: the program is the machine demo screen until the program's own entry exists.
#include <cstdlib>
#include <iostream>

#include "host/boot.h"
#include "host/demo_screen.h"

int main(int argc, char** argv) {
  return zovi::host::Boot(
      argc, argv, [](const char* name) { return std::getenv(name); }, zovi::host::RunDemoScreen,
      std::cout, std::cerr);
}
