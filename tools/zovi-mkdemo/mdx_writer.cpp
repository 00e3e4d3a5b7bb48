/*
 * Checks the parts, lays out the body with its offset table, then puts the title and PDX name in
 * front. Offsets count from the start of the body, so the lengths of those texts do not affect
 * them.
 */
#include "mdx_writer.h"

#include <algorithm>

namespace zovi::tools {

namespace {

bool Refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool Valid(const MdxParts& p, std::string* error) {
  const size_t n = p.tracks.size();
  if (n != 9 && n != 16) return Refuse(error, "an MDX song has 9 or 16 tracks");
  // Comes before the E8h test, which reads the first byte of track A.
  if (std::any_of(p.tracks.begin(), p.tracks.end(), [](const auto& t) { return t.empty(); }))
    return Refuse(error, "empty track");
  if ((n == 16) != (p.tracks[0][0] == 0xE8))
    return Refuse(error, "track A starts with E8h exactly in the 16-track form");
  // 1Ah ends the title and 00h the PDX name, so either inside the text would shift what follows.
  const auto bad = [](char c) { return c == 0x1A || c == 0x00; };
  if (std::any_of(p.titleSjis.begin(), p.titleSjis.end(), bad))
    return Refuse(error, "title holds 1Ah or 00h");
  if (p.pdxName.find('\0') != std::string::npos) return Refuse(error, "PDX name holds 00h");
  if (p.voices.size() % 27) return Refuse(error, "voice table is not whole 27-byte records");
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> WriteMdx(const MdxParts& p, std::string* error) {
  if (!Valid(p, error)) return std::nullopt;
  // The table is reserved first: with 9 tracks it takes 20 bytes, so track A starts at 20.
  std::vector<uint8_t> body(2 + 2 * p.tracks.size(), 0);
  const auto put = [&](size_t slot, size_t value) {
    body[2 * slot] = uint8_t(value >> 8);
    body[2 * slot + 1] = uint8_t(value);
  };
  for (size_t t = 0; t < p.tracks.size(); ++t) {
    put(t + 1, body.size());
    body.insert(body.end(), p.tracks[t].begin(), p.tracks[t].end());
  }
  put(0, body.size());
  body.insert(body.end(), p.voices.begin(), p.voices.end());
  // Offsets are words, and larger ones were cut short above; such a body is refused here before it
  // can be returned.
  if (body.size() > 0xFFFF) {
    Refuse(error, "song body over 64 KB");
    return std::nullopt;
  }
  std::vector<uint8_t> out(p.titleSjis.begin(), p.titleSjis.end());
  out.insert(out.end(), {0x0D, 0x0A, 0x1A});
  out.insert(out.end(), p.pdxName.begin(), p.pdxName.end());
  out.push_back(0x00);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace zovi::tools
