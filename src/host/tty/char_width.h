#pragma once
// How many terminal columns a character takes: 2 for the East Asian wide and full-width
// characters (the ranges terminals and their width tables agree on), 1 for the others,
// ambiguous ones (arrows, Greek, box drawing) included, as terminals show them by default.
namespace zovi::host::tty {

bool TerminalWide(char32_t ch);

}  // namespace zovi::host::tty
