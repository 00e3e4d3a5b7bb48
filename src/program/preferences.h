#pragma once
// The user's preferences that the program reads from its environment at set-up, besides
// DOR: what follows a song that has played to its end, and the help screen's language.
// Each is an environment variable with a fixed set of words; the host refuses any other
// word before the program starts, the program takes the word's value.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "program/run_flags.h"

namespace zovi::program {

// ZOVI_AFTER_END: stop, next, random or repeat (repeat sets EF_REPEAT, as option -mm does).
constexpr uint8_t AE_STOP = 0;
constexpr uint8_t AE_NEXT = 1;
constexpr uint8_t AE_RANDOM = 2;

// ZOVI_HELP: ja (the default) or en.
constexpr uint8_t HL_JAPANESE = 0;
constexpr uint8_t HL_ENGLISH = 1;

// One accepted word: the preference's value (AE_ or HL_) and the EnvFlags it sets too.
struct PreferenceWord {
  std::string_view word;
  uint8_t value = 0;
  uint16_t envFlags = 0;
};

struct Preference {
  const char* name;  // the environment variable
  std::span<const PreferenceWord> words;
};

inline constexpr std::array<PreferenceWord, 4> kAfterEndWords = {{
    {"stop", AE_STOP},
    {"next", AE_NEXT},
    {"random", AE_RANDOM},
    {"repeat", AE_STOP, EF_REPEAT},
}};
inline constexpr std::array<PreferenceWord, 2> kHelpWords = {{
    {"ja", HL_JAPANESE},
    {"en", HL_ENGLISH},
}};

inline constexpr Preference kAfterEnd{"ZOVI_AFTER_END", kAfterEndWords};
inline constexpr Preference kHelpLanguage{"ZOVI_HELP", kHelpWords};
inline constexpr std::array<Preference, 2> kPreferences = {kAfterEnd, kHelpLanguage};

// The entry of `word` (matched exactly, case included); nullptr for a word not accepted.
constexpr const PreferenceWord* FindPreferenceWord(const Preference& p, std::string_view word) {
  for (const PreferenceWord& w : p.words)
    if (w.word == word) return &w;
  return nullptr;
}

}  // namespace zovi::program
