#pragma once
// A small MML compiler: one text per track, compiled into the MDX track byte stream.
//
//   c d e f g a b [+ # -] [len]   note; sharp with + or #, flat with -
//   r [len]                     rest
//   n N [,len]                  note by index (0..95; on PCM tracks: sample number)
//   len                         1 2 4 8 16 32 (3 6 12 24 48 triplets), or %ticks; dots add half
//   o N  < >  l len             octave (o4 c = middle C), octave down / up, default length
//   t BPM  @t N                 tempo by beats per minute (48 ticks a beat) or Timer-B value
//   @N  v N  @v N  ( )          voice (FM) or bank (PCM), volume 0..15, attenuation, softer/louder
//   p N  q N  @q N  D N  k N    pan 0..3, gate eighths, gate ticks before the end, detune, key-on
//   delay &                           tie (or slur) into the next note [ ... / ... ]N repeat N
//   times (default 2); / leaves on the last pass L                           loop point: the track
//   ends by jumping back here y R,D  w N  F N             OPM register write; noise (FM) or rate
//   (PCM) byte of EDh MP w,P,A  MPON  MPOF  MD N  software pitch LFO, its switches, LFO delay
//   spaces and | are ignored
// Note lengths over 256 ticks become tied notes, rests over 128 ticks several rests.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zovi::tools {

inline constexpr int kTicksPerWhole = 192;

struct CompiledTrack {
  std::vector<uint8_t> bytes;        // ends with F1h 00h, or F1h and the jump to the loop point
  uint32_t ticks = 0;                // one pass: start to end
  std::optional<uint32_t> loopTick;  // where the loop point is, in ticks from the start
  std::optional<uint8_t> tempo;      // the first Timer-B value the track sets
};

struct CompileResult {
  std::optional<CompiledTrack> track;
  std::string error;  // when refused: what and where
};

CompileResult CompileMml(std::string_view mml);

// Timer-B value for `bpm` quarter notes a minute: BPM = 78125 / (16 x (256 - t)).
uint8_t TempoValue(double bpm);
// Seconds of `ticks` at Timer-B value `t`: 16 x (256 - t) samples of 62 500 Hz a tick.
double TicksToSeconds(uint32_t ticks, uint8_t t);

}  // namespace zovi::tools
