/*
 * Converts the whole text in one iconv call, and gives nothing unless all of it converts.
 */
#include "sjis_text.h"

#include <iconv.h>

#include <vector>

namespace zovi::tools {

std::optional<std::string> ToShiftJis(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == iconv_t(-1)) return std::nullopt;
  std::string in = utf8;
  // Twice the input and a little more leaves ample room, so one call is enough.
  std::vector<char> out(2 * in.size() + 4);
  char* src = in.data();
  char* dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == size_t(-1) || srcLeft != 0) return std::nullopt;
  return std::string(out.data(), size_t(dst - out.data()));
}

}  // namespace zovi::tools
