#include "app/preferences.h"

#include "platform/dos.h"
#include "program/preferences.h"

namespace zovi::app {
namespace {

// The value of preference `p` into `field`, with its EnvFlags; unset or not a word of
// `p`'s, `field` keeps its default.
void ReadPreference(program::Program& prog, const program::Preference& p, uint8_t& field) {
  char text[16] = {};
  if (platform::DosGetEnv(prog.platform, p.name, text, sizeof text) != 0) return;
  const program::PreferenceWord* w = program::FindPreferenceWord(p, text);
  if (!w) return;
  field = w->value;
  prog.envFlags |= w->envFlags;
}

}  // namespace

void ReadPreferences(program::Program& prog) {
  ReadPreference(prog, program::kAfterEnd, prog.afterEnd);
  ReadPreference(prog, program::kHelpLanguage, prog.helpLanguage);
}

}  // namespace zovi::app
