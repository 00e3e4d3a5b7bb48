#pragma once
// The Vorbis comments of a FLAC file, changed once the sound is written: the song's ReplayGain
// into the room kept after them, the album's by writing the file anew. A FLAC file is "fLaC"
// and metadata blocks, each a header (bit 7: the last block; bits 0-6: the type; then the
// length in 24 bits, big-endian) and its bytes, STREAMINFO first, then the audio frames. A
// VORBIS_COMMENT block (type 4) is, little-endian: the vendor's length and text, the number of
// comments, and each comment's length and "KEY=value" text; a PADDING block (type 1), zeros.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zovi::tools {

using Comments = std::vector<std::pair<std::string, std::string>>;

// Puts `comments` (the vendor kept) in place of the VORBIS_COMMENT block of the FLAC file open
// for reading and writing on `fd` and of the PADDING block right after it, in the room the two
// hold, so that nothing else in the file moves; for a file not yet in place (a part file).
// False with the reason ("not a FLAC file", "no room for the tags"), the file then as it was.
bool PutFlacComments(int fd, const Comments& comments, std::string* reason);

// Writes `to` as the FLAC file `from` with its VORBIS_COMMENT and PADDING blocks replaced by
// one block of `comments` (the vendor kept). `to` is written beside and renamed into place
// when whole, so it may be `from`; false with the reason, `to` then as it was.
bool WriteFlacComments(const std::filesystem::path& from, const std::filesystem::path& to,
                       const Comments& comments, std::string* reason);

}  // namespace zovi::tools
