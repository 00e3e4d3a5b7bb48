/*
 * Copies the driver's title and PDX name out of far memory and prints them in the status panel.
 * ShowTitle and HoldLoadError share lastTitle and titleHoldsLoadError, which decide whether the
 * title window may be overwritten. Both Show functions leave the text window on the list rows.
 */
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

}  // namespace

void BuildTitleText(program::Program& prog, platform::FarPtr title, char (&text)[kTitleChars + 1]) {
  int n = 0;
  for (platform::FarPtr at = title; n < kTitleChars; at = at + 1) {
    char c = char(platform::PeekByte(prog.platform, at));
    if (c == '\r' || c == '\n' || c == '\0') break;
    if (c == '\t') {
      // A TAB at n = 84 adds three spaces and stops at 87, leaving the last place to an ordinary
      // character.
      for (int j = 0; j < kTabSpaces && n < kTabLimit; ++j) text[n++] = ' ';
    } else {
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
  // An unchanged title is still reprinted, unless the window holds a load error.
  if (changed || !prog.titleHoldsLoadError) {
    prog.titleHoldsLoadError = false;
    if (changed) {
      // 88 blanks fit the window's 31 by 3 cells; the cursor then returns to its corner for the
      // text.
      platform::ConPrintf(p, "%-88s", " ");
      platform::ConGotoXY(p, 1, 1);
    }
    platform::ConPrintf(p, "%-88s", text);
    std::memcpy(prog.lastTitle, text, sizeof text);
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
