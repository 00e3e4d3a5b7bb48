#pragma once
// The command line: each argument is "-" or "/", an option letter (either case) and the
// option's text, or one folder or song to start with (start_argument.h). Options fill
// RunFlags, EnvFlags and the back colour; -d changes drive and directory at once. A bad
// argument shows the usage screen and ends the program.
#include <optional>

#include "program/program.h"

namespace zovi::app {

void ParseOptions(program::Program& prog, int argc, char** argv);

// An argument as ParseOptions reads it: one that starts with "-" or "/" is an option, its
// letter upper-cased ('\0' for the mark alone) and its text what follows the letter; any
// other argument is a start argument (nullopt).
struct OptionWord {
  char letter = '\0';
  const char* text = "";
};
std::optional<OptionWord> ReadOptionWord(const char* arg);

// -d takes a directory (DirectoryTextHasDrive tells how it is read); the other options'
// texts are their own.
constexpr char kDirectoryOption = 'D';

// A -d text of "X:" or "X:path" selects drive X first.
bool DirectoryTextHasDrive(const char* text);

// -d text: "X:" or "X:path" selects drive X (and then the directory), anything else is a
// directory on the current drive. An unknown drive ends with exit code 7, as does a
// directory that cannot be entered.
void ChangeDirectoryOption(program::Program& prog, const char* text);

}  // namespace zovi::app
