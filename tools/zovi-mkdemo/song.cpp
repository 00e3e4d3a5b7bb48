/*
 * Compiles a plan's tracks, checks that their timing fits together, then encodes the title and
 * assembles the MDX file. The first failure ends the work with its message. The compiled tracks
 * are kept beside the file, so their tick counts remain available.
 */
#include "song.h"

#include <algorithm>

#include "mdx_writer.h"
#include "sjis_text.h"

namespace zovi::tools {

namespace {

bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Every looping track must pass its loop point together with the others and have the same
// length, or the driver's loop count would drift apart from the music.
bool Consistent(ComposedSong& s, std::string* error) {
  for (size_t i = 0; i < s.tracks.size(); ++i) {
    const CompiledTrack& t = s.tracks[i];
    if (!t.loopTick) continue;
    // The first looping track sets the point and length that later ones must match.
    if (s.loopTick && (*s.loopTick != *t.loopTick || s.ticks != t.ticks))
      return Refuse(error, "track " + std::to_string(i) + " loops out of step");
    s.loopTick = t.loopTick;
    s.ticks = t.ticks;
  }
  for (const CompiledTrack& t : s.tracks) {
    // A track that does not loop may end early, but not run past the loop.
    if (s.loopTick && t.ticks > s.ticks) return Refuse(error, "a track outlasts the loop");
    s.ticks = std::max(s.ticks, t.ticks);
  }
  return true;
}

}  // namespace

std::optional<ComposedSong> ComposeSong(const SongPlan& plan, std::string* error) {
  const size_t count = plan.pcm8 ? 16 : 9;
  if (plan.tracks.size() > count) return Refuse(error, "too many tracks"), std::nullopt;
  ComposedSong song;
  MdxParts parts;
  for (size_t i = 0; i < count; ++i) {
    // Tracks the plan leaves out compile from empty text to a bare end mark.
    auto r = CompileMml(i < plan.tracks.size() ? plan.tracks[i] : "");
    if (!r.track) return Refuse(error, "track " + std::to_string(i) + ": " + r.error), std::nullopt;
    parts.tracks.push_back(r.track->bytes);
    song.tracks.push_back(std::move(*r.track));
  }
  // Added only to the file's copy. Jumps inside a track are relative, so shifting it by one byte
  // does not disturb them.
  if (plan.pcm8) parts.tracks[0].insert(parts.tracks[0].begin(), 0xE8);
  if (!Consistent(song, error)) return std::nullopt;
  // The length in seconds takes track A's first tempo for the whole pass; later changes do not
  // count.
  if (song.tracks[0].tempo) song.tempo = *song.tracks[0].tempo;
  song.seconds = TicksToSeconds(song.ticks, song.tempo);

  const auto title = ToShiftJis(plan.titleUtf8);
  if (!title) return Refuse(error, "title not encodable in Shift-JIS"), std::nullopt;
  parts.titleSjis = *title;
  parts.pdxName = plan.pdxName;
  parts.voices = VoiceTable(plan.voices);
  auto mdx = WriteMdx(parts, error);
  if (!mdx) return std::nullopt;
  song.mdx = std::move(*mdx);
  return song;
}

}  // namespace zovi::tools
