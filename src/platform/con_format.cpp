// The printf subset the program uses: %s, %d, %c and %%, with a width and the flags
// - (left-justify), + (sign always) and 0 (pad with zeros; ignored with -). Anything else
// after a % is written as it stands.
#include <cstring>
#include <string>

#include "platform/console.h"

namespace zovi::platform {
namespace {

struct Conversion {
  bool left = false, plus = false, zero = false;
  int width = 0;
};

void Pad(std::string& out, const std::string& body, const Conversion& s, size_t signLen) {
  size_t n = body.size();
  size_t fill = size_t(s.width) > n ? size_t(s.width) - n : 0;
  if (s.left) {
    out += body;
    out.append(fill, ' ');
  } else if (s.zero && signLen <= n) {
    out.append(body, 0, signLen);  // zeros go between the sign and the digits
    out.append(fill, '0');
    out.append(body, signLen, std::string::npos);
  } else {
    out.append(fill, ' ');
    out += body;
  }
}

std::string Decimal(int v, bool plus) {
  long long x = v;
  std::string digits = std::to_string(x < 0 ? -x : x);
  if (x < 0) return "-" + digits;
  return plus ? "+" + digits : digits;
}

}  // namespace

int ConFormatV(char* buffer, size_t size, const char* format, va_list args) {
  std::string out;
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      out += *f;
      continue;
    }
    const char* start = f++;
    Conversion s;
    for (;; ++f) {
      if (*f == '-')
        s.left = true;
      else if (*f == '+')
        s.plus = true;
      else if (*f == '0')
        s.zero = true;
      else
        break;
    }
    while (*f >= '0' && *f <= '9') s.width = s.width * 10 + (*f++ - '0');
    switch (*f) {
      case 'd': {
        std::string body = Decimal(va_arg(args, int), s.plus);
        Pad(out, body, s, body[0] == '-' || body[0] == '+' ? 1 : 0);
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        s.zero = false;
        Pad(out, text ? text : "(null)", s, 0);
        break;
      }
      case 'c':
        s.zero = false;
        Pad(out, std::string(1, char(va_arg(args, int))), s, 0);
        break;
      case '%':
        out += '%';
        break;
      default:  // not a conversion we know: keep the text, stop at the end of the format
        out.append(start, f);
        if (!*f)
          --f;
        else
          out += *f;
        break;
    }
  }
  if (size > 0) {
    size_t n = std::min(out.size(), size - 1);
    std::memcpy(buffer, out.data(), n);
    buffer[n] = '\0';
  }
  return int(out.size());
}

int ConFormat(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = ConFormatV(buffer, size, format, args);
  va_end(args);
  return n;
}

}  // namespace zovi::platform
