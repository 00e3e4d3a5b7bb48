// Register scripts for the OPM on its own, one command a line:
//   w RR VV   write the byte VV to register RR (both hex, one or two digits)
//   s N       render N samples (decimal) at the chip's rate
// '#' starts a comment; blank lines are ignored. Each write takes effect before the next
// sample, as on the chip.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/sound/opm.h"

namespace zovi::sound {

struct OpmScriptStep {
  enum Kind : uint8_t { kWrite, kRender };
  Kind kind = kWrite;
  uint8_t reg = 0, value = 0;  // kWrite
  int samples = 0;             // kRender
};

// The longest render one line may ask for (about 4.4 hours at the chip's rate).
inline constexpr int kOpmScriptMaxRender = 1'000'000'000;

struct OpmScriptError {
  int line = 0;  // 1-based
  std::string what;
};

// The steps of a script, or the first bad line.
std::optional<std::vector<OpmScriptStep>> ParseOpmScript(std::string_view text,
                                                         OpmScriptError* error);

// Runs the steps on `opm`, handing every rendered piece (the chip's DAC output, at most
// kOpmScriptPiece samples a side) to `out`.
inline constexpr int kOpmScriptPiece = 4096;
using OpmScriptOutput = std::function<void(const int32_t* left, const int32_t* right, int n)>;
void PlayOpmScript(Opm& opm, std::span<const OpmScriptStep> steps, const OpmScriptOutput& out);

}  // namespace zovi::sound
