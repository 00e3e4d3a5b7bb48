// "Long Road Home": G major at 120 BPM, a 4-bar intro and a 32-bar loop (A, B, a quiet
// breakdown, A again), about 72 s a pass: long enough to try fades, speed and detune.
// Drums come from DRUMS.PDX on track P.
#include <string>
#include <vector>

#include "songs.h"

namespace zovi::tools {

namespace {

enum Chord { G, D, Em, C, Am };
using Section = std::vector<Chord>;
const Section kIntro = {G, D, Em, C};
const Section kA = {G, D, Em, C, G, D, C, D};
const Section kB = {Am, D, G, Em, Am, D, C, D};
const Section kBreak = {Em, C, G, D, Em, C, Am, D};

const char* const kMelodyA =
    "o4b4>d8e8d4<b4 o4a4f+8a8>d4<a4 o4g4b8>d8e4d4 o5c2<g4e4 "
    "o4b4>d8e8g4e8d8 o5f+4e8d8<a2 o4g4a8b8>c4e4 o5d2.r4 ";
const char* const kMelodyB =
    "o5e4.d8c4<a4 o4a4>d8e8f+2 o5g4.f+8e4d4 o4b2g2 "
    "o5c4e8a8g4e4 o5f+4a8f+8d2 o5e4g8e8c4<g4 o4a2>d4<a4 ";
const char* const kDescant = "(( o4b1 >c1< b1 a1 b1 >c1 c1< a1 ))";

// Voicings, lowest to highest.
const char* Tone(Chord c, int part) {
  static const char* const kTones[][3] = {{"o3b", "o4d", "o4g"},
                                          {"o3a", "o4d", "o4f+"},
                                          {"o3b", "o4e", "o4g"},
                                          {"o4c", "o4e", "o4g"},
                                          {"o4c", "o4e", "o4a"}};
  return kTones[c][part];
}

std::string Arpeggio(Chord c) {
  const std::string a = Tone(c, 0), b = Tone(c, 1), t = Tone(c, 2);
  return a + "8" + b + "8" + t + "8" + b + "8" + a + "8" + b + "8" + t + "8" + b + "8 ";
}

std::string Bass(Chord c) {
  static const char* const kRoots[][3] = {{"o1g", "o2d", "o2g"},
                                          {"o2d", "o2a", "o3d"},
                                          {"o1e", "o1b", "o2e"},
                                          {"o2c", "o2g", "o3c"},
                                          {"o1a", "o2e", "o2a"}};
  const std::string r = kRoots[c][0], f = kRoots[c][1], o = kRoots[c][2];
  return r + "4." + r + "8" + f + "8" + r + "8" + o + "8" + r + "8 ";
}

template <typename Bar>
std::string Play(const Section& s, Bar bar) {
  std::string out;
  for (Chord c : s) out += bar(c);
  return out;
}

// One track over the whole form: the intro, the loop point, then A, B, breakdown, A.
template <typename Bar>
std::string Form(const std::string& head, Bar bar) {
  return head + Play(kIntro, bar) + " L " + Play(kA, bar) + Play(kB, bar) + Play(kBreak, bar) +
         Play(kA, bar);
}

std::string PadPart(int part) {
  return Form("@3 v7 ", [part](Chord c) { return std::string(Tone(c, part)) + "1 "; });
}

std::string Drums() {
  const std::string hats = "[n2,8n2,8n2,8n2,8n2,8n2,8n2,8n3,8]";
  const std::string halfTime = "[n0,4n2,4n1,4n2,8n2,8]7 ";
  const std::string groove = "[" + DrumGroove() + "]7 " + DrumFill();
  return hats + "4 L " + groove + groove + halfTime + DrumFill() + groove;
}

}  // namespace

SongPlan LongPlaySong() {
  SongPlan s;
  s.titleUtf8 = "Long Road Home / 帰り道  (zovi demo: long play)";
  s.pdxName = "DRUMS.PDX";
  s.voices = {kLead, kPluck, kStrings, kBass};
  const std::string melody = "t120 @4 v12 q7 MD20 MP2,8,320 r1r1r1r1 L " + std::string(kMelodyA) +
                             kMelodyB + kDescant + kMelodyA;
  s.tracks = {melody,     Form("@5 v8 q5 ", Arpeggio), PadPart(0), PadPart(1),
              PadPart(2), Form("@2 v13 q6 ", Bass),    "",         "",
              Drums()};
  return s;
}

}  // namespace zovi::tools
