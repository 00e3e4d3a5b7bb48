#pragma once
// The help screen's description of the keyboard vocabulary: key text and description.
namespace zovi::input {

struct HelpEntry {
  const char* key;
  const char* description;
};

constexpr int kHelpEntries = 49;
extern const HelpEntry kHelpTable[kHelpEntries];  // Japanese, as the program has always shown
extern const HelpEntry kHelpTableEnglish[kHelpEntries];

}  // namespace zovi::input
