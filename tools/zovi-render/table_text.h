#pragma once
// Text in the columns of a terminal's table: its width by the terminal's own rule
// (host/tty/char_width.h: a wide character, CJK, kana or a full-width form, takes two
// columns); a text too wide for its column keeps its end (a path's file name) behind "…".
#include <cstddef>
#include <string>

namespace zovi::tools {

// The columns `utf8` takes (valid UTF-8 without controls, as Printable gives).
size_t ColumnWidth(const std::string& utf8);
// `utf8` in `width` columns (at least 2), cut at its front with "…" and padded with spaces.
std::string FitColumn(const std::string& utf8, size_t width);

}  // namespace zovi::tools
