#pragma once
// An MDX song as sent to the driver.
//
//   0      title (Shift-JIS), ended by 0Dh 0Ah 1Ah
//   ...    PDX bank name, ended by 00h (a lone 00h: no bank)
//   B      offset base; words (big-endian) from B:
//   B+0    voice table offset      B+2..B+16  tracks A..H
//   B+18   track P                 B+20..B+32 tracks Q..W (16-track form only)
// A 16-track song starts track A with E8h (PCM8 on).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zovi::machine::mxdrv {

inline constexpr int kTracks = 16;
inline constexpr int kFmTracks = 8;
inline constexpr int kVoiceBytes = 27;

struct MdxSong {
  std::string title;  // the bytes before the terminator, without trailing CR / LF
  std::string pdxName;
  std::vector<uint8_t> body;  // from the offset base on
  uint16_t voiceOffset = 0;
  std::array<uint16_t, kTracks> trackOffset{};
  int trackCount = 9;
};

// Where the song's data begins (B, the offset base): just after the first 00h that follows
// the first 1Ah. Nothing when the title or the PDX name is not terminated. A title may hold
// 00h bytes; they end nothing.
std::optional<size_t> MdxDataStart(std::span<const uint8_t> data);

// Parses `data`; on refusal returns nothing and says why in `reason`.
std::optional<MdxSong> ParseMdx(std::span<const uint8_t> data, std::string* reason = nullptr);

}  // namespace zovi::machine::mxdrv
