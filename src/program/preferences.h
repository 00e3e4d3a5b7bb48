#pragma once
// The user's preferences that the program reads from its environment at set-up, besides
// DOR: what follows a song that has played to its end, and the help screen's language.
#include <cstdint>

namespace zovi::program {

// ZOVI_AFTER_END: stop, next, random or repeat (repeat sets EF_REPEAT, as option -mm does).
constexpr uint8_t AE_STOP = 0;
constexpr uint8_t AE_NEXT = 1;
constexpr uint8_t AE_RANDOM = 2;

// ZOVI_HELP: ja (the default) or en.
constexpr uint8_t HL_JAPANESE = 0;
constexpr uint8_t HL_ENGLISH = 1;

}  // namespace zovi::program
