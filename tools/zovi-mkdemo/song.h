#pragma once
// A demo song as written: title, PDX bank, voices and one MML text per track, compiled into an
// MDX file with the figures a test or a listener wants (ticks, loop point, seconds).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "composer.h"
#include "voices.h"

namespace zovi::tools {

struct SongPlan {
  std::string titleUtf8;
  std::string pdxName;  // empty: FM only
  bool pcm8 = false;    // 16 tracks, E8h at the head of track A
  std::vector<VoiceId> voices;
  // Tracks in the order A..H, P, Q..W; missing ones are empty (they end at once).
  std::vector<std::string> tracks;
};

struct ComposedSong {
  std::vector<uint8_t> mdx;
  std::vector<CompiledTrack> tracks;  // the compiled tracks, E8h not included
  uint32_t ticks = 0;                 // the longest track's pass
  std::optional<uint32_t> loopTick;   // the loop point shared by the looping tracks
  uint8_t tempo = 200;                // Timer-B value set by track A (the driver's default 200)
  double seconds = 0;                 // one pass at that tempo
};

// The song, or nothing with `error` set: a track that does not compile, looping tracks of
// different lengths or loop points, a title Shift-JIS cannot hold.
std::optional<ComposedSong> ComposeSong(const SongPlan& plan, std::string* error);

}  // namespace zovi::tools
