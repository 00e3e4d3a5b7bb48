/*
 * Keeps one byte vector per entry and lays them out behind a fixed-size table.
 */
#include "pdx_writer.h"

namespace zovi::tools {

namespace {
void PutBe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
}  // namespace

// A refused call leaves the entry unchanged; a repeated number replaces it.
bool PdxBank::Set(int number, std::vector<uint8_t> adpcm) {
  if (number < 0 || number >= kPdxEntries || adpcm.size() > kPdxMaxSampleBytes) return false;
  samples_[size_t(number)] = std::move(adpcm);
  return true;
}

std::vector<uint8_t> PdxBank::Build() const {
  std::vector<uint8_t> out(kPdxHeaderBytes, 0);
  for (size_t i = 0; i < samples_.size(); ++i) {
    if (samples_[i].empty()) continue;
    // The start is taken before the data is appended: the first sample begins at 768.
    PutBe32(out, 8 * i, uint32_t(out.size()));
    PutBe32(out, 8 * i + 4, uint32_t(samples_[i].size()));
    out.insert(out.end(), samples_[i].begin(), samples_[i].end());
  }
  return out;
}

}  // namespace zovi::tools
