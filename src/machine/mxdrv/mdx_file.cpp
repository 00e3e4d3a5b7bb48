/*
 * Splits an MDX file into title, PDX bank name and body, then reads the voice and track offsets
 * from the table that opens the body. MdxDataStart finds where the name ends and the body begins.
 * The offsets count from the body's start, and a song is returned only once they fit its size.
 */
#include "machine/mxdrv/mdx_file.h"

#include <algorithm>

namespace zovi::machine::mxdrv {

namespace {

uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] << 8 | b[at + 1]);
}

std::optional<MdxSong> Refuse(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return std::nullopt;
}

}  // namespace

std::optional<size_t> MdxDataStart(std::span<const uint8_t> data) {
  // 1Ah and 00h cannot occur inside a Shift-JIS character, so plain searches are safe.
  auto eof = std::find(data.begin(), data.end(), uint8_t{0x1A});
  if (eof == data.end()) return std::nullopt;
  auto nul = std::find(eof + 1, data.end(), uint8_t{0x00});
  if (nul == data.end()) return std::nullopt;
  return size_t(nul - data.begin()) + 1;
}

std::optional<MdxSong> ParseMdx(std::span<const uint8_t> data, std::string* reason) {
  auto eof = std::find(data.begin(), data.end(), uint8_t{0x1A});
  if (eof == data.end()) return Refuse(reason, "no title terminator");
  const std::optional<size_t> base = MdxDataStart(data);
  if (!base) return Refuse(reason, "no PDX name terminator");

  MdxSong song;
  song.title.assign(data.begin(), eof);
  while (!song.title.empty() && (song.title.back() == '\r' || song.title.back() == '\n'))
    song.title.pop_back();
  song.pdxName.assign(eof + 1, data.begin() + std::ptrdiff_t(*base) - 1);
  song.body.assign(data.begin() + std::ptrdiff_t(*base), data.end());

  const auto& body = song.body;
  constexpr size_t kNineTrackTable = 2 + 9 * 2;
  // The table takes 2 + 9 * 2 = 20 bytes and at least one must follow, so the Word reads below,
  // which check nothing themselves, stay inside.
  if (body.size() < kNineTrackTable + 1) return Refuse(reason, "data too short");
  song.voiceOffset = Word(body, 0);
  for (int t = 0; t < 9; ++t) song.trackOffset[t] = Word(body, 2 + 2 * t);
  // Track offsets are not yet checked here, so the size test must come before the index. A body
  // too short for the 34-byte table stays a nine-track song.
  if (song.trackOffset[0] < body.size() && body[song.trackOffset[0]] == 0xE8 &&
      body.size() >= 2 + kTracks * 2) {
    song.trackCount = kTracks;
    for (int t = 9; t < kTracks; ++t) song.trackOffset[t] = Word(body, 2 + 2 * t);
  }
  // An offset equal to the size passes, while a track needs at least one byte to read.
  if (song.voiceOffset > body.size()) return Refuse(reason, "voice offset outside the data");
  for (int t = 0; t < song.trackCount; ++t)
    if (song.trackOffset[t] >= body.size()) return Refuse(reason, "track offset outside the data");
  return song;
}

}  // namespace zovi::machine::mxdrv
