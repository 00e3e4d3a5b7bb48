#pragma once
// UTF-8 to Shift-JIS (CP932) through the C library's iconv, for song titles.
#include <optional>
#include <string>

namespace zovi::tools {

// Nothing when iconv lacks CP932 or the text has a character Shift-JIS cannot hold.
std::optional<std::string> ToShiftJis(const std::string& utf8);

}  // namespace zovi::tools
