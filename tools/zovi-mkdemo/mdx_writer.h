#pragma once
// Writes an MDX file:
//   title (Shift-JIS) 0Dh 0Ah 1Ah, PDX name 00h, then from the offset base B:
//   word voice-table offset, words of the track offsets (A..H, P; Q..W in the 16-track form),
//   the track streams in order, the voice records last. Words are big-endian, counted from B.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zovi::tools {

struct MdxParts {
  std::string titleSjis;
  std::string pdxName;                       // empty: no PDX
  std::vector<std::vector<uint8_t>> tracks;  // 9 or 16; a 16-track song starts track A with E8h
  std::vector<uint8_t> voices;               // 27-byte records
};

// The file, or nothing (with `error` set) when the parts cannot form a valid song.
std::optional<std::vector<uint8_t>> WriteMdx(const MdxParts& parts, std::string* error);

}  // namespace zovi::tools
