// "Little Waltz": F major in 3/4 at 138 BPM, 16 bars; piano melody, bass and two-tone chords on
// beats two and three, and the OPM noise generator on channel H as a soft hi-hat.
#include <array>
#include <string>

#include "songs.h"

namespace zovi::tools {

namespace {

enum Chord { F, Dm, Gm, C7 };
constexpr std::array<Chord, 16> kChords = {F, Dm, Gm, C7, F, Dm, C7, F,
                                           F, Dm, Gm, C7, F, Dm, C7, F};

const char* const kMelody =
    "o4c4f4a4 o4a2g4 o4g4b-4>d4 o5c2. o4a4>c4f4 o5f4e4d4 o5c4<b-4g4 o4f2. "
    "o4c4f4a4 o5d2c4 o4b-4>d4g4 o5e2c4 o5f4a4f4 o5d4f4a4 o5g4e4c4 o5f2. ";

std::string Bass(Chord c) {
  static const char* const kRoots[] = {"o2f4r2 ", "o2d4r2 ", "o1g4r2 ", "o2c4r2 "};
  return kRoots[c];
}

// Two chord tones on beats two and three.
std::string Pah(Chord c, int part) {
  static const char* const kTones[][2] = {
      {"o3a", "o4c"}, {"o3a", "o4d"}, {"o3b-", "o4d"}, {"o3b-", "o4e"}};
  const std::string t = kTones[c][part];
  return "r4" + t + "4" + t + "4 ";
}

template <typename Bar>
std::string Bars(Bar bar) {
  std::string s;
  for (Chord c : kChords) s += bar(c);
  return s;
}

}  // namespace

SongPlan BonusSong() {
  SongPlan s;
  s.titleUtf8 = "Little Waltz / 小さなワルツ  (zovi demo: bonus)";
  s.voices = {kPiano, kBass, kOrgan, kNoiseHat};
  s.tracks.assign(9, "");
  s.tracks[0] = "t138 @1 v15 q7 L " + std::string(kMelody);
  s.tracks[1] = "@2 v15 q6 L " + Bars(Bass);
  s.tracks[2] = "@8 v10 q5 L " + Bars([](Chord c) { return Pah(c, 0); });
  s.tracks[3] = "@8 v10 q5 L " + Bars([](Chord c) { return Pah(c, 1); });
  s.tracks[7] = "@7 v12 q3 w156 L [o4r4c8c8c4]16";
  return s;
}

}  // namespace zovi::tools
