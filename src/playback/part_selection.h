#pragma once
// The PCM part selection (P..W, in the control block) and the FM/SSG part mask (A..H, by
// giving a muted part device 0), with their letters on the panel's label row.
#include <cstdint>

#include "program/program.h"

namespace zovi::playback {

// 0 turns every PCM part on, 1..8 toggles part P+n-1, anything else only redraws.
// Returns the PCM part mask.
uint8_t SelectPcmParts(program::Program& p, int n);
// 0 re-derives the mask from the assigned devices, 1..8 toggles part A+n-1. Returns PartMask.
uint8_t TogglePartMask(program::Program& p, int n);

}  // namespace zovi::playback
