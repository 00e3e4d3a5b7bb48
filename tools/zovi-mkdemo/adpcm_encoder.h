#pragma once
// MSM6258 ADPCM encoder: the inverse of sound::AdpcmDecoder.
//
// The encoder runs the decoder's own state (12-bit signal, step index 0..48, the same STEP and
// ADJUST tables and clamp) and, for every input sample, picks the 4-bit code whose decoded value
// lands nearest to it. Codes are packed two per byte, the low nibble first (the order the
// MSM6258 plays them). Every sample starts from the decoder's reset state.
#include <cstdint>
#include <span>
#include <vector>

namespace zovi::tools {

// `pcm` is 16-bit-scale signed PCM (the decoder's output scale, signal x 16). An odd count is
// padded with one code that heads towards silence.
std::vector<uint8_t> EncodeAdpcm(std::span<const int16_t> pcm);

}  // namespace zovi::tools
