#pragma once
// Builds small MDX songs for tests: a title, a PDX name, nine track byte streams (A..H, P)
// and an optional voice table.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zovi::testing {

struct MdxSong {
  std::string title = "TEST";
  std::string pdx;  // empty: no PDX
  // Tracks A..H then P; an empty track is just its end (F1h 00h).
  std::array<std::vector<uint8_t>, 9> tracks;
  std::vector<uint8_t> voices;
};

std::string BuildMdx(const MdxSong& song);

}  // namespace zovi::testing
