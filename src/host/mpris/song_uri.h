#pragma once
// The song an OpenUri call names, read as a local file:// URI (RFC 8089):
//
//   file:///PATH, file://localhost/PATH, file:/PATH   the scheme and "localhost" in any case;
//                                                    %XX written bytes decoded ("%00" and
//                                                    a broken escape refused)
//   another scheme, another host, "?" or "#"         not a local file
//
// and the file it names, which must be an existing readable file whose name ends in ".MDX"
// (in any case), as zovi takes a song on its command line.
#include <string>

namespace zovi::host::mpris {

struct SongUri {
  std::string path;   // the song's absolute host path
  std::string error;  // one line; empty when the path is a song
};

// The absolute path of a local file:// URI, decoded; the error otherwise.
SongUri ReadFileUri(const std::string& uri);

// ReadFileUri, then the file itself.
SongUri ReadSongUri(const std::string& uri);

}  // namespace zovi::host::mpris
