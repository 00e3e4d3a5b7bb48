/*
 * Turns the command line into program state, one argument at a time from left to right.
 * ReadOptionWord splits an argument into an upper-cased letter and the text after it; ParseOne
 * then sets flags in runFlags or envFlags, stores the back colour or changes directory, and passes
 * arguments without a switch character to StartArgument. Bad input ends in the usage text or in
 * Shutdown with kExitOption.
 */
#include "app/options.h"

#include "app/start_argument.h"
#include "app/usage.h"
#include "browser/drive_box.h"
#include "diskerr/drive_probe.h"
#include "platform/dos.h"
#include "program/shutdown.h"
#include "program/std_output.h"

namespace zovi::app {
namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// 0-15 for a hexadecimal digit, -1 for anything else (the end of the text included).
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Upper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// -m alone keeps graphics VRAM in main memory; -mm (either case, anything after) repeats.
void MemoryOrRepeatOption(program::Program& prog, const char* rest) {
  if (rest[0] == '\0') {
    // The first of -e and -m wins, since each is ignored once the other's flag is set: "-e -m"
    // stays with EMS.
    if (!(prog.runFlags & program::RF_GVRAM_EMS)) prog.runFlags |= program::RF_GVRAM_MAIN;
  } else if (Upper(rest[0]) == 'M') {
    prog.envFlags |= program::EF_REPEAT;
  } else {
    ShowUsage(prog);
  }
}

// -sRGB: three hexadecimal digits; anything after the third is ignored.
void BackColourOption(program::Program& prog, const char* rest) {
  int value[3];
  for (int i = 0; i < 3; ++i) {
    value[i] = HexValue(rest[i]);
    if (value[i] < 0) ShowUsage(prog);  // also stops at the end of a short text
  }
  // "-s08F" gives 0, 8 and 15, each digit kept as 0-15 without scaling.
  prog.backColour = program::BackColour{uint8_t(value[0]), uint8_t(value[1]), uint8_t(value[2])};
}

void IllegalDirectory(program::Program& prog) {
  program::PrintOut(prog, "illegal directory.\n");
  program::Shutdown(prog, program::kExitOption);
}

void ParseOne(program::Program& prog, const char* arg) {
  const std::optional<OptionWord> word = ReadOptionWord(arg);
  if (!word) {
    StartArgument(prog, arg);
    return;
  }
  const char* rest = word->text;
  switch (word->letter) {
    case kDirectoryOption:
      ChangeDirectoryOption(prog, rest);
      break;
    case 'E':
      if (!(prog.runFlags & program::RF_GVRAM_MAIN)) prog.runFlags |= program::RF_GVRAM_EMS;
      break;
    case 'G':
      prog.runFlags |= program::RF_NO_GRAPHICS;
      break;
    case 'M':
      MemoryOrRepeatOption(prog, rest);
      break;
    case 'N':
      prog.runFlags |= program::RF_NO_SORT;
      break;
    case 'O':
      prog.envFlags |= program::EF_KEEP_DEVICE;
      break;
    case 'P':
      prog.runFlags |= program::RF_NO_PALETTE;
      break;
    case 'S':
      BackColourOption(prog, rest);
      break;
    default:
      ShowUsage(prog);  // -h and every unknown letter
  }
}

}  // namespace

// Order matters: a directory option affects only the arguments that follow it.
void ParseOptions(program::Program& prog, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) ParseOne(prog, argv[i]);
}

std::optional<OptionWord> ReadOptionWord(const char* arg) {
  if (arg[0] != '-' && arg[0] != '/') return std::nullopt;
  // For a lone "-" the text points at the terminator, not past it; the letter is then zero, which
  // ParseOne answers with the usage.
  return OptionWord{Upper(arg[1]), arg[1] != '\0' ? arg + 2 : arg + 1};
}

// Testing the first character keeps an empty text from being read past its end.
bool DirectoryTextHasDrive(const char* text) {
  return text[0] != '\0' && text[1] == ':';
}

void ChangeDirectoryOption(program::Program& prog, const char* text) {
  platform::Platform& p = prog.platform;
  if (!DirectoryTextHasDrive(text)) {
    if (platform::DosChDir(p, text) != 0) IllegalDirectory(prog);
    return;
  }
  int drive = Upper(text[0]) - 'A';
  // Selecting the drive that is already current changes nothing; the call is made for the drive
  // count it returns.
  int drives = platform::DosSetDrive(p, platform::DosGetDrive(p));
  if (drive < 0 || drive >= drives) {
    program::PrintOut(prog, "illegal drive.\n");
    program::Shutdown(prog, program::kExitOption);
  }
  if (diskerr::ProbeDrive(prog, drive) != 0) browser::SelectDrive(prog);
  // A bare "B:" has nothing after the colon, so no directory change is tried.
  if (text[2] != '\0' && platform::DosChDir(p, text + 2) != 0) IllegalDirectory(prog);
}

}  // namespace zovi::app
