#pragma once
// The two label sets of f･1 to f･10: the normal set while SHIFT is up, the SHIFT set (the
// actions of SHIFT+f･1 to f･10) while it is held. Each label is six bytes of Shift-JIS text
// followed by ten zero bytes, the size of one function-key definition. Both sets come in the
// help screen's language (ZOVI_HELP): Japanese, or English in the same six cells.
#include <array>
#include <cstdint>

#include "program/program.h"

namespace zovi::app {

constexpr int kFkeyLabelBytes = 16;
constexpr int kFkeyLabelKeys = 10;

using FkeyLabel = std::array<uint8_t, kFkeyLabelBytes>;
using FkeyLabelSet = std::array<FkeyLabel, kFkeyLabelKeys>;

enum class LabelSet { Normal, Shift };

// `language`: program::HL_JAPANESE or HL_ENGLISH.
const FkeyLabelSet& FkeyLabels(LabelSet set, uint8_t language);

// Writes the chosen set in the program's language on f･1 to f･10, one key at a time.
void WriteFkeyLabels(program::Program& prog, LabelSet set);

}  // namespace zovi::app
