// "Morning Walk": C major, I-vi-IV-V, 16 bars at 112 BPM.
#include <array>
#include <string>

#include "songs.h"

namespace zovi::tools {

namespace {

enum Chord { C, Am, F, G, Em };
// The accompaniment is built from this list and the tune from kMelody, one string a bar, so both
// must keep the same length and order or the tune drifts off its chords.
constexpr std::array<Chord, 16> kChords = {C, Am, F, G, C, Am, F, G, F, G, Em, Am, F, G, C, C};

const char* const kMelody[16] = {
    "o5e4g8e8d4c4",   "o5c8d8e8a8g2",   "o5a4>c8<a8g4f4",   "o5d8e8f8g8d2",
    "o5e4g8e8d4c4",   "o5c8d8e8g8a2",   "o5a8g8f8a8>c4<a4", "o5g2.r4",
    "o5f4a8>c8d4c4",  "o5b4>d8c8<b4g4", "o5g4e8g8b4a8g8",   "o5a2e4g4",
    "o5a4>c8<a8f4a4", "o5g4b8>d8c4<b4", "o6c2<g4e4",        "o5c2.r4"};

// Every case is eight eighth notes and starts with an absolute octave, so a bar sounds the same
// whatever came before it.
std::string Arpeggio(Chord c) {
  switch (c) {
    case C:
      return "o4c8g8>c8e8c8<g8e8g8";
    case Am:
      return "o3a8>e8a8>c8<a8e8c8e8";
    case F:
      return "o3f8>c8f8a8f8c8<a8>c8";
    case G:
      return "o3g8>d8g8b8g8d8<b8>d8";
    case Em:
      return "o3e8b8>e8g8e8<b8g8b8";
  }
  return "";
}

// Pad voicings, lowest to highest, moving as little as possible between chords.
std::string Pad(Chord c, int part) {
  // Rows follow the order of Chord, Em last. Pad(Am, 2) takes row 1, third tone, and returns o4a1,
  // a whole note that fills the bar; from C to Am only this top voice moves, g to a.
  static const char* const kTones[][3] = {{"o4c", "o4e", "o4g"},
                                          {"o4c", "o4e", "o4a"},
                                          {"o4c", "o4f", "o4a"},
                                          {"o3b", "o4d", "o4g"},
                                          {"o3b", "o4e", "o4g"}};
  return std::string(kTones[c][part]) + "1";
}

std::string Bass(Chord c) {
  switch (c) {
    case C:
      return "o2c4.c8g4>c4";
    case Am:
      return "o1a4.a8>e4a4";
    case F:
      return "o1f4.f8>c4f4";
    case G:
      return "o1g4.g8>d4g4";
    case Em:
      return "o1e4.e8b4>e4";
  }
  return "";
}

// A template, so that it takes plain functions such as Arpeggio as well as the lambdas that fix
// the part for Pad.
template <typename Bar>
std::string Bars(Bar bar) {
  std::string s;
  for (Chord c : kChords) s += bar(c) + " ";
  return s;
}

}  // namespace

SongPlan FmDemoSong() {
  SongPlan s;
  s.titleUtf8 = "Morning Walk / 朝の散歩  (zovi demo: FM)";
  s.voices = {kLead, kPluck, kStrings, kBass};
  std::string melody = "t112 @4 v15 q7 MD24 MP2,8,320 L ";
  for (const char* bar : kMelody) melody += std::string(bar) + " ";
  // Only the melody track carries the tempo. Every track comes to sixteen bars after its L.
  s.tracks = {melody,
              "@5 v11 q6 L " + Bars(Arpeggio),
              "@3 v10 L " + Bars([](Chord c) { return Pad(c, 0); }),
              "@3 v10 L " + Bars([](Chord c) { return Pad(c, 1); }),
              "@3 v10 L " + Bars([](Chord c) { return Pad(c, 2); }),
              "@2 v15 q6 L " + Bars(Bass)};
  return s;
}

}  // namespace zovi::tools
