// "Side Step": D Dorian funk, 8 bars at 100 BPM, FM over an ADPCM drum kit on track P.
#include <array>
#include <string>

#include "songs.h"

namespace zovi::tools {

namespace {

// Bass switches on these names, but Stab uses them as row numbers into kTones, so a new or moved
// chord needs its row at the same place.
enum Chord { Dm7, G7, Bbmaj7, A7 };
constexpr std::array<Chord, 8> kChords = {Dm7, G7, Dm7, G7, Bbmaj7, A7, Dm7, A7};

const char* const kRiff[8] = {"o5d4r8f8e8d8c8<a8", "o4b4.a8g4r4",  "o5d4r8f8a8g8f8e8", "o5d2r2",
                              "o5d4.c8<b-4a4",     "o4g4.f8e4c+4", "o4d4f4a4>c4",      "o5c+2<a2"};

// Each bar sets its own octave first, so the shifts inside it cannot carry into the next chord. A
// chord without a case would give an empty bar and pull the bass ahead of the other tracks.
std::string Bass(Chord c) {
  switch (c) {
    case Dm7:
      return "o2d8.d16r8d16f16a8g16f16d8c8";
    case G7:
      return "o2g8.g16r8g16b16>d8c16<b16g8f8";
    case Bbmaj7:
      return "o1b-8.b-16r8b-16>d16f8e-16d16<b-8a8";
    case A7:
      return "o1a8.a16r8a16>c+16e8g16e16c+8<a8";
  }
  return "";
}

// Off-beat stabs of one chord tone; `part` 0..2 from the lowest.
std::string Stab(Chord c, int part) {
  static const char* const kTones[][3] = {
      {"o4f", "o4a", "o5c"}, {"o4f", "o4b", "o5d"}, {"o4f", "o4a", "o5d"}, {"o4e", "o4g", "o5c+"}};
  const std::string t = kTones[c][part];
  // The lengths fill one 4/4 bar; Stab(Dm7, 0) gives r8o4f8r4r8o4f8r16o4f16r8.
  return "r8" + t + "8r4r8" + t + "8r16" + t + "16r8";
}

std::string Bars(std::string (*bar)(Chord, int), int part) {
  std::string s;
  for (Chord c : kChords) s += bar(c, part) + " ";
  return s;
}

}  // namespace

std::string DrumGroove() {
  return "n0,8n2,8 n1,8n2,8 n0,16n0,16n2,8 n1,8n3,8 ";
}
std::string DrumFill() {
  return "n0,8n2,8 n1,8n2,8 n5,16n5,16n5,16n1,16 n1,16n1,16n4,8 ";
}

SongPlan DrumsSong() {
  SongPlan s;
  s.titleUtf8 = "Side Step / サイドステップ  (zovi demo: ADPCM drums)";
  s.pdxName = "DRUMS.PDX";
  s.voices = {kBrass, kPiano, kBass};
  std::string riff = "t100 @6 v12 q6 L ";
  for (const char* bar : kRiff) riff += std::string(bar) + " ";
  std::string bass = "@2 v13 q5 L ";
  for (Chord c : kChords) bass += Bass(c) + " ";
  // The empty strings hold places 5 to 7, so that the drums land at index 8, track P. Seven
  // grooves and one fill match the eight bars of chords.
  s.tracks = {riff,
              "@1 v10 q4 p3 L " + Bars(Stab, 0),
              "@1 v10 q4 p3 L " + Bars(Stab, 1),
              "@1 v10 q4 p3 L " + Bars(Stab, 2),
              bass,
              "",
              "",
              "",
              "L [" + DrumGroove() + "]7 " + DrumFill()};
  return s;
}

}  // namespace zovi::tools
