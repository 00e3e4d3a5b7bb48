/*
 * Compares environment variables with exact, case-sensitive values and changes prog only on a
 * match, so that the defaults survive anything else.
 */
#include "app/preferences.h"

#include <cstring>

#include "platform/dos.h"
#include "program/preferences.h"
#include "program/run_flags.h"

namespace zovi::app {
namespace {

bool EnvIs(program::Program& prog, const char* name, const char* value) {
  char text[16] = {};
  return platform::DosGetEnv(prog.platform, name, text, sizeof text) == 0 &&
         std::strcmp(text, value) == 0;
}

}  // namespace

void ReadPreferences(program::Program& prog) {
  if (EnvIs(prog, "ZOVI_AFTER_END", "next")) prog.afterEnd = program::AE_NEXT;
  if (EnvIs(prog, "ZOVI_AFTER_END", "random")) prog.afterEnd = program::AE_RANDOM;
  // Repeat is no afterEnd value but the same envFlags bit that option -mm sets.
  if (EnvIs(prog, "ZOVI_AFTER_END", "repeat")) prog.envFlags |= program::EF_REPEAT;
  if (EnvIs(prog, "ZOVI_HELP", "en")) prog.helpLanguage = program::HL_ENGLISH;
}

}  // namespace zovi::app
