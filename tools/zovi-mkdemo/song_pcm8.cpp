// "Glass Garden": C major, 8 bars at 120 BPM. PCM8 mode: kick, snare, hats, three mallet chord
// tones, a mallet melody and toms sound on seven PCM channels at once, over FM bass and pad.
// The mallet samples sit at the entry of their own note (o4 c = entry 45), so notes on the
// PCM tracks are written as notes.
#include <array>
#include <string>

#include "songs.h"

namespace zovi::tools {

namespace {

enum Chord { Cmaj7, Am7, Dm7, G7 };
constexpr std::array<Chord, 8> kChords = {Cmaj7, Am7, Dm7, G7, Cmaj7, Am7, Dm7, G7};

const char* const kMelody[8] = {"o5e8g8e8d8c4<g4",     "o5a8>c8<a8g8e4r4", "o5f8a8>c8<a8g8f8d4",
                                "o4g4.a8b4r4",         "o5e8g8>c8<b8g4e4", "o5c8e8a8g8e4c4",
                                "o5d8f8a8f8e8d8c8<a8", "o4b4>d4g2"};

std::string ChordTone(Chord c, int part) {
  static const char* const kTones[][3] = {
      {"o4e", "o4g", "o4b"}, {"o4e", "o4g", "o5c"}, {"o4f", "o4a", "o5c"}, {"o4f", "o4b", "o5d"}};
  const std::string t = kTones[c][part];
  return t + "8" + t + "8r8" + t + "8r8" + t + "8r4 ";
}

std::string Bass(Chord c) {
  switch (c) {
    case Cmaj7:
      return "o2c4.c8r8g8>c8<g8 ";
    case Am7:
      return "o1a4.a8r8>e8a8e8 ";
    case Dm7:
      return "o2d4.d8r8a8>d8<a8 ";
    case G7:
      return "o1g4.g8r8>d8g8d8 ";
  }
  return "";
}

std::string PadTone(Chord c) {
  static const char* const kTones[] = {"o3g1 ", "o3g1 ", "o3a1 ", "o3b1 "};
  return kTones[c];
}

template <typename Bar>
std::string Bars(Bar bar) {
  std::string s;
  for (Chord c : kChords) s += bar(c);
  return s;
}

}  // namespace

SongPlan Pcm8Song() {
  SongPlan s;
  s.titleUtf8 = "Glass Garden / ガラスの庭  (zovi demo: PCM8)";
  s.pdxName = "PCM8DEMO.PDX";
  s.pcm8 = true;
  s.voices = {kBass, kStrings};
  std::string melody = "v6 q8 L ";
  for (const char* bar : kMelody) melody += std::string(bar) + " ";
  s.tracks.assign(16, "");
  s.tracks[0] = "t120 @2 v10 q6 L " + Bars(Bass);
  s.tracks[1] = "@3 v7 L " + Bars(PadTone);
  s.tracks[8] = "v6 L [n0,4n0,4n0,4n0,8n0,8]8";                              // P: kick
  s.tracks[9] = "v6 L [r4n1,4r4n1,8n4,8]8";                                  // Q: snare and clap
  s.tracks[10] = "v5 p3 L [n2,16n2,16n2,8n2,8n2,8n2,16n2,16n2,8n3,8n2,8]8";  // R: hats
  for (int part = 0; part < 3; ++part)                                       // S, T, U: chords
    s.tracks[size_t(11 + part)] = "v4 L " + Bars([part](Chord c) { return ChordTone(c, part); });
  s.tracks[14] = melody;                                          // V: melody
  s.tracks[15] = "v4 L r1r1r1r1r1r1r1 r2n5,8n5,16n5,16n5,8n5,8";  // W: toms
  return s;
}

}  // namespace zovi::tools
