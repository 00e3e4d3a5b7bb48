/*
 * Turns a file URI into a host path in two stages. ReadFileUri works on the text alone: scheme,
 * host, then the decoded path. ReadSongUri goes on to ask the file system about that path. A
 * refusal carries an empty path and a one-line reason, so callers need to test only the error.
 */
#include "host/mpris/song_uri.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zovi::host::mpris {
namespace {

constexpr const char* kScheme = "file:";
constexpr const char* kLocalHost = "localhost";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes %XX stands for; false for a broken escape or a NUL byte.
bool Decode(const std::string& text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two more bytes: "%4" at the end gives high = -1, which makes low -1 too and
    // refuses the text. "%41" gives 4 and 1, so 4 * 16 + 1 = 65, "A".
    const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low < 0 || (high | low) == 0) return false;
    out += char(high * 16 + low);
    i += 2;
  }
  return true;
}

SongUri Refused(const std::string& why) {
  return {"", why};
}

bool EndsWithMdx(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
  const std::string name = path.substr(slash + 1);
  // More than four characters are asked for, so a file named just ".mdx" is refused.
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".mdx") == 0;
}

}  // namespace

SongUri ReadFileUri(const std::string& uri) {
  const size_t schemeSize = std::strlen(kScheme);
  if (uri.size() < schemeSize || strncasecmp(uri.c_str(), kScheme, schemeSize) != 0)
    return Refused("not a file:// URI: " + uri);
  std::string rest = uri.substr(schemeSize);
  // Looked for before decoding, so a "?" or "#" in a file name still passes when written %3F or
  // %23.
  if (rest.find_first_of("?#") != std::string::npos)
    return Refused("a file:// URI with a query or fragment names no file: " + uri);
  if (rest.compare(0, 2, "//") == 0) {
    const size_t slash = rest.find('/', 2);
    // For "//localhost/a" the slash is at 11, so 9 characters from 2 on are the host.
    const std::string host = rest.substr(2, slash == std::string::npos ? slash : slash - 2);
    if (!host.empty() && strcasecmp(host.c_str(), kLocalHost) != 0)
      return Refused("the file is on another host (" + host + "): " + uri);
    rest = slash == std::string::npos ? "" : rest.substr(slash);
  }
  SongUri out;
  if (rest.empty() || rest[0] != '/' || !Decode(rest, out.path))
    return Refused("not a file path: " + uri);
  return out;
}

SongUri ReadSongUri(const std::string& uri) {
  SongUri song = ReadFileUri(uri);
  if (!song.error.empty()) return song;
  struct stat st {};
  if (stat(song.path.c_str(), &st) != 0)
    return Refused("cannot open " + song.path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode) || !EndsWithMdx(song.path))
    return Refused("not a song (an .MDX file): " + song.path);
  if (access(song.path.c_str(), R_OK) != 0)
    return Refused("cannot read " + song.path + ": " + std::strerror(errno));
  return song;
}

}  // namespace zovi::host::mpris
