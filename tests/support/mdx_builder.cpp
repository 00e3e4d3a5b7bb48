/*
 * Writes the title, 0Dh 0Ah 1Ah and the zero-ended PDX name, then a body whose offsets count from
 * its own first byte.
 */
#include "support/mdx_builder.h"

namespace zovi::testing {

std::string BuildMdx(const MdxSong& song) {
  std::string out = song.title + "\r\n\x1a" + song.pdx;
  out.push_back('\0');
  // The voice offset and nine track offsets take 20 bytes, so track A starts at 20.
  std::vector<uint8_t> body(2 + 2 * song.tracks.size());
  auto put = [&](size_t at, size_t value) {
    body[at] = static_cast<uint8_t>(value >> 8);  // offsets are big-endian words
    body[at + 1] = static_cast<uint8_t>(value);
  };
  for (size_t t = 0; t < song.tracks.size(); ++t) {
    put(2 + 2 * t, body.size());
    std::vector<uint8_t> bytes = song.tracks[t];
    if (bytes.empty()) bytes = {0xF1, 0x00};
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  put(0, body.size());
  body.insert(body.end(), song.voices.begin(), song.voices.end());
  out.append(body.begin(), body.end());
  return out;
}

}  // namespace zovi::testing
