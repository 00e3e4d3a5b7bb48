#pragma once
// How a machine is built: which resident programs are there and how they behave. Tests use
// these to make a driver absent, a mouse missing, EMS fail and so on.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/clock.h"

namespace zovi::machine {

struct DriverSettings {
  bool present = true;
  uint8_t versionMajor = 2;
  uint8_t versionMinor = 6;
  bool mxkb = false;    // CB_MXKB set at boot
  bool mxkom = false;   // CB_MXKOM set at boot
  bool pcmAvailable = true;
  int loops = 2;        // loop counts before the driver fades a looping song out
};

struct MouseSettings {
  bool present = true;
};

struct EmsSettings {
  enum class Mode { Present, Absent, Version32, NoPages };
  Mode mode = Mode::Present;
  int failFunction = -1;  // AH of one function made to fail, -1 none
  int pages = 256;        // 16 KB pages, 4 MB
};

struct DosSettings {
  // Drive letter -> host directory, added to A: = "/" or replacing it (ZOVI_DRIVES).
  std::vector<std::pair<char, std::string>> drives;
  std::string startDirectory;  // host path; empty = the host working directory
  uint32_t arenaParagraphs = 0;  // 0 = 640 KB minus the program image
  bool breakChecking = false;    // Ctrl-Break checking at boot (BREAK=OFF)
};

struct MxrSettings {
  bool present = false;
};

struct MachineConfig {
  Clock::Mode clock = Clock::Mode::Virtual;
  bool highResolution = false;
  DriverSettings driver;
  MouseSettings mouse;
  EmsSettings ems;
  DosSettings dos;
  MxrSettings mxr;
  std::string fontPath;  // empty = the unifont Japanese hex file's usual place
};

}  // namespace zovi::machine
