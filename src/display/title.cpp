#include "display/title.h"

#include <cstring>

#include "display/panel.h"
#include "platform/console.h"
#include "platform/driver.h"
#include "platform/far_memory.h"

namespace zovi::display {
namespace {

constexpr int kTabSpaces = 8;
constexpr int kTabLimit = kTitleChars - 1;  // spaces of a TAB stop short of the last place
constexpr int kPdxNameChars = 15;
constexpr char kEsc = 0x1B;

bool EndsTitle(char c) {
  return c == '\r' || c == '\n' || c == '\0';
}

// Bytes the console would act on rather than show: BEL, BS, cursor up and right, cursor
// home (1Ah, which clears, ends every title in a song).
bool MovesOrSounds(char c) {
  return c == 0x07 || c == 0x08 || c == 0x0B || c == 0x0C || c == 0x1E;
}

// The escape sequence at `at` (an ESC): its length, 0 when the title ends inside it, and
// whether it only sets the attribute (ESC "[" digits and ";" "m"), which the title keeps.
struct Sequence {
  int length = 0;
  bool colours = false;
};

Sequence ReadSequence(platform::Platform& p, platform::FarPtr at) {
  auto byte = [&](int i) { return char(platform::PeekByte(p, at + i)); };
  const char second = byte(1);
  if (EndsTitle(second)) return {};
  // ESC "=" row column and ESC ")" mode carry two bytes after the ESC; others one.
  if (second == '=' || second == ')') {
    const int length = second == '=' ? 4 : 3;
    for (int i = 2; i < length; ++i)
      if (EndsTitle(byte(i))) return {};
    return {length, false};
  }
  if (second != '[') return {2, false};
  bool onlyDigits = true;
  for (int i = 2; i < kTitleChars; ++i) {
    const char c = byte(i);
    if (EndsTitle(c)) return {};
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return {i + 1, c == 'm' && onlyDigits};
    onlyDigits = onlyDigits && ((c >= '0' && c <= '9') || c == ';');
  }
  return {};  // no final letter within a title's length: nothing of it is shown
}

}  // namespace

void BuildTitleText(program::Program& prog, platform::FarPtr title, char (&text)[kTitleChars + 1]) {
  int n = 0;
  for (platform::FarPtr at = title; n < kTitleChars; at = at + 1) {
    char c = char(platform::PeekByte(prog.platform, at));
    if (EndsTitle(c)) break;
    if (c == '\t') {
      for (int j = 0; j < kTabSpaces && n < kTabLimit; ++j) text[n++] = ' ';
    } else if (c == kEsc) {
      // Only a colour is taken from a title, whole; what would move the cursor, clear,
      // scroll or change the console's mode would reach beyond the title window.
      const Sequence s = ReadSequence(prog.platform, at);
      if (s.length == 0) break;
      if (s.colours && n + s.length > kTitleChars) break;
      for (int i = 0; s.colours && i < s.length; ++i)
        text[n++] = char(platform::PeekByte(prog.platform, at + i));
      at = at + (s.length - 1);
    } else if (!MovesOrSounds(c)) {
      text[n++] = c;
    }
  }
  text[n] = '\0';
}

platform::FarPtr ShowTitle(program::Program& prog) {
  platform::Platform& p = prog.platform;
  platform::FarPtr title = platform::DriverGetTitle(p);
  platform::ConWindow(p, 50, 13, 80, 15);
  platform::ConNormalAttr(p);
  char text[kTitleChars + 1];
  BuildTitleText(prog, title, text);
  const bool changed = std::strcmp(text, prog.lastTitle) != 0;
  if (changed || !prog.titleHoldsLoadError) {
    prog.titleHoldsLoadError = false;
    if (changed) {
      platform::ConPrintf(p, "%-88s", " ");
      platform::ConGotoXY(p, 1, 1);
    }
    platform::ConPrintf(p, "%-88s", text);
    std::memcpy(prog.lastTitle, text, sizeof text);
    platform::ConNormalAttr(p);  // a title's colour stays in its window
  }
  platform::ConWindow(p, 1, kListTop, 80, kListBottom);
  return title;
}

void HoldLoadError(program::Program& prog) {
  // Storing the present title in lastTitle makes the next ShowTitle find no change, so the flag
  // can keep the error text up.
  BuildTitleText(prog, platform::DriverGetTitle(prog.platform), prog.lastTitle);
  prog.titleHoldsLoadError = true;
}

platform::FarPtr ShowPdxName(program::Program& prog) {
  platform::Platform& p = prog.platform;
  platform::ConWindow(p, 1, 1, 80, 23);
  platform::FarPtr name = platform::DriverGetPdxName(p);
  platform::ConSetAttr(p, kAttrValue);
  // The loop fills at most 15 of the 16 zeroed bytes, so the text stays terminated.
  char text[kPdxNameChars + 1] = {};
  for (int i = 0; i < kPdxNameChars; ++i) {
    text[i] = char(platform::PeekByte(p, name + i));
    if (text[i] == '\0') break;
  }
  platform::ConGotoXY(p, kValueColumn, kPdxRow);
  platform::ConPrintf(p, "%-15s", text);
  platform::ConWindow(p, 1, kListTop, 80, kListBottom);
  return name;
}

}  // namespace zovi::display
