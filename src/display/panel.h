#pragma once
// The status panel on the right of the text screen (columns 48-80, rows 1-16): header,
// meter rows, channel letters, the live values, PDX name, directory and song title.
//
//   row 1, 2, 4   columns 1-47 spaces in red underlined (rule over the spectrum), 48 red
//   row 1         from 49 the header: the four logo characters and the program's name
//   rows 2, 3     49-79 spaces in green: the level meters write there
//   row 4         49-80 "A B C D E F G H P Q R S T U V W " in cyan underlined
//   row 5         "-STATUS-" at 60
//   rows 6-8      base speed, base volume, master detune at 50 (values at 64, ranges at 67)
//   row 9         "PDXNAME" at 50, the name at 64
//   row 10        "DIR[...]" at 50
//   row 11        play state at 50
//   row 12        "-MDX TITLE-" at 59
//   rows 13-15    the title, columns 50-80
//   row 16        authorship notice at 50
#include <cstdint>

#include "program/program.h"

namespace zovi::display {

// Attribute words of ConSetAttr.
constexpr uint16_t kAttrMeter = 0x0A;     // green
constexpr uint16_t kAttrLabels = 0x403;   // cyan, underlined
constexpr uint16_t kAttrRule = 0x404;     // red, underlined
constexpr uint16_t kAttrRuleEnd = 0x04;   // red
constexpr uint16_t kAttrStopped = 0x0E;   // yellow
constexpr uint16_t kAttrPlaying = 0x03;   // cyan
constexpr uint16_t kAttrValue = 0x0F;     // white
constexpr uint16_t kAttrLoading = 0x104;  // red, blinking

constexpr int kStateColumn = 50, kStateRow = 11;
constexpr int kValueColumn = 64;
constexpr int kSpeedRow = 6, kVolumeRow = 7, kDetuneRow = 8, kPdxRow = 9, kDirRow = 10;

// The console window at rest: the file list.
constexpr int kListTop = 18, kListBottom = 23;

// The current drive and directory ("A:\SONGS") into cwdText, at most 25 characters. A
// longer path keeps its drive and its last characters, with "..." between them.
void ReadCwdText(program::Program& prog);

}  // namespace zovi::display
