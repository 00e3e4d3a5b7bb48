#include "adpcm_encoder.h"

#include <cstdlib>

#include "machine/sound/adpcm.h"

namespace zovi::tools {

namespace {

// The code whose decoded signal is closest to `target` (12-bit scale); on a tie the smaller
// magnitude wins, which keeps the step index low.
uint8_t BestCode(const sound::AdpcmDecoder& state, int target) {
  uint8_t best = 0;
  int bestError = -1;
  for (int magnitude = 0; magnitude < 8; ++magnitude) {
    for (int sign : {0, 8}) {
      sound::AdpcmDecoder trial = state;
      const int error = std::abs(trial.Decode(uint8_t(magnitude | sign)) - target);
      if (bestError < 0 || error < bestError) {
        bestError = error;
        best = uint8_t(magnitude | sign);
      }
    }
  }
  return best;
}

}  // namespace

std::vector<uint8_t> EncodeAdpcm(std::span<const int16_t> pcm) {
  std::vector<uint8_t> out((pcm.size() + 1) / 2, 0);
  sound::AdpcmDecoder state;
  state.Reset();
  for (size_t i = 0; i < 2 * out.size(); ++i) {
    const int target = i < pcm.size() ? pcm[i] / 16 : 0;
    const uint8_t code = BestCode(state, target);
    state.Decode(code);
    out[i / 2] |= uint8_t(i % 2 ? code << 4 : code);
  }
  return out;
}

}  // namespace zovi::tools
