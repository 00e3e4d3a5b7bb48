#pragma once
// The language of ZOVI_SCRIPT files: one command a line, blank lines and lines starting
// with `#` ignored, and a `#` after a blank starting a comment (except in `type`, whose text
// runs to the end of the line).
//
//   key [SHIFT+|CTRL+|GRPH+]...NAME   press and release one PC-98 key (key_names.h names)
//   down NAME / up NAME               hold / release a key
//   type TEXT                         press the keys that type TEXT
//   mouse X Y [left|right]            pointer to dot X (0-639), Y (0-399); with a button,
//                                     click it there
//   wait MS                           let MS milliseconds of machine time pass
//   text FILE / shot FILE             write the text screen (UTF-8) / the screen (PNG)
//   state FILE / audio FILE           write the driver state (JSON) / the sound from now (WAV)
//
// FILE is the rest of the line, taken as given (relative to the working directory).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zovi::host {

enum class ScriptOp { Key, Down, Up, Mouse, Wait, Text, Shot, State, Audio };
enum class MouseButton { None, Left, Right };

struct ScriptCommand {
  ScriptOp op = ScriptOp::Wait;
  int line = 0;  // 1-based line of the script
  // Key, Down, Up: the key number; Key also the modifiers held around it.
  uint8_t key = 0;
  bool shift = false, ctrl = false, grph = false;
  // Mouse.
  int x = 0, y = 0;
  MouseButton button = MouseButton::None;
  // Wait.
  uint64_t ms = 0;
  // Text, Shot, State, Audio.
  std::string path;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;  // `type` is already one Key command per character
  std::string error;                    // "NAME:LINE: reason" of the first bad line
};

ParsedScript ParseScript(std::string_view text, std::string_view name);

}  // namespace zovi::host
