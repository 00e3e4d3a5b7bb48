#pragma once
// The host's own help: the PC keyboard as PC-98 keys and the ZOVI_* settings, printed by
// `zovi --host-help` (the program's own options are DOS style and never start with "--").
namespace zovi::host {

inline constexpr const char* kHostHelpOption = "--host-help";
extern const char* const kHostHelp;

}  // namespace zovi::host
