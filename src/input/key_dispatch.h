#pragma once
// The program's keyboard vocabulary: at most one key a pass, told apart by its scan code
// (ESC by its character).
#include <cstdint>

#include "program/program.h"

namespace zovi::input {

// Scan codes of the keys with an action.
constexpr uint8_t kScanYen = 0x0D;
constexpr uint8_t kScanBs = 0x0E;
constexpr uint8_t kScanQ = 0x10;
constexpr uint8_t kScanReturn = 0x1C;
constexpr uint8_t kScanL = 0x25;
constexpr uint8_t kScanRollUp = 0x36;
constexpr uint8_t kScanRollDown = 0x37;
constexpr uint8_t kScanIns = 0x38;
constexpr uint8_t kScanDel = 0x39;
constexpr uint8_t kScanUp = 0x3A;
constexpr uint8_t kScanLeft = 0x3B;
constexpr uint8_t kScanRight = 0x3C;
constexpr uint8_t kScanDown = 0x3D;
constexpr uint8_t kScanHome = 0x3E;
constexpr uint8_t kScanHelp = 0x3F;
constexpr uint8_t kScanPadMinus = 0x40;
constexpr uint8_t kScanPadSlash = 0x41;
constexpr uint8_t kScanPadStar = 0x45;
constexpr uint8_t kScanPadPlus = 0x49;
constexpr uint8_t kScanPad1 = 0x4A;
constexpr uint8_t kScanPad2 = 0x4B;
constexpr uint8_t kScanPadEqual = 0x4D;
constexpr uint8_t kScanPadComma = 0x4F;
constexpr uint8_t kScanPadPeriod = 0x50;
constexpr uint8_t kScanF1 = 0x62;   // f1..f10: 62h..6Bh
constexpr uint8_t kScanF11 = 0x82;  // f11..f20 (SHIFT+f1..f10): 82h..8Bh

// Takes one key if one waits and acts on it. Returns -1 for ESC, else 0.
int16_t KeyDispatch(program::Program& p);

// The action of function key f (1..20; 11..20 are SHIFT+f1..f10), shared by the keys and the
// labels of the function-key line.
void FunctionKey(program::Program& p, int f);
// The drive selection of L, HOME/CLR and f10: the box, a fresh keyboard display and device
// lines, and the list of the drive now current.
void DriveSelection(program::Program& p);
// The outside viewer "mxpv.com", run with the text screen kept.
void RunViewer(program::Program& p);

}  // namespace zovi::input
