// The parser of ZOVI_SCRIPT files. Checked beyond the sanitizers: a script is either refused
// with a reason naming itself and the line, or every command it gives is one the script
// runner can carry out as given (a line of the script, a key of the keyboard, a dot of the
// screen, a file name).
//
// Input: the script text.
#include <string>
#include <string_view>

#include "common/fuzz_support.h"
#include "host/script_parser.h"

namespace {

using namespace zovi;
using host::ScriptOp;

int LineCount(std::string_view text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

void CheckCommand(const host::ScriptCommand& c, int lines) {
  fuzz::Require(c.line >= 1 && c.line <= lines, "a command's line is a line of the script");
  switch (c.op) {
    case ScriptOp::Key:
    case ScriptOp::Down:
    case ScriptOp::Up:
      fuzz::Require(c.key < 0x80, "a key command names a key number of the keyboard");
      break;
    case ScriptOp::Mouse:
      fuzz::Require(c.x >= 0 && c.x < 640 && c.y >= 0 && c.y < 400, "a mouse dot is on screen");
      break;
    case ScriptOp::Text:
    case ScriptOp::Shot:
    case ScriptOp::State:
    case ScriptOp::Audio:
      fuzz::Require(!c.path.empty(), "a file command names a file");
      break;
    case ScriptOp::Wait:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript script = host::ParseScript(text, "fuzz.txt");
  if (!script.error.empty()) {
    fuzz::Require(script.error.rfind("fuzz.txt:", 0) == 0, "a refusal names the script");
    return 0;
  }
  const int lines = LineCount(text);
  for (const host::ScriptCommand& c : script.commands) CheckCommand(c, lines);
  return 0;
}
