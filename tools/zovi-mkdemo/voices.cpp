/*
 * Holds the FM settings of the demo voices and packs them into MDX voice records. DemoVoice builds
 * a voice from an id, through Make for each operator and TwoPairs for the common layout;
 * VoiceRecord turns it into bytes, and VoiceTable chains the records of a song. Operators stay in
 * the order M1, M2, C1, C2 all the way, since the packing goes by array index alone.
 */
#include "voices.h"

namespace zovi::tools {

// Each parameter group takes four bytes, one per operator, so the offsets rise in fours up to byte
// 26. The masks keep an oversized value out of its neighbour's bits. For the piano, feedback 3 and
// algorithm 4 give 0x1C in byte 1, and M1 with DT1 3 and MUL 14 gives 0x3E in byte 3.
std::array<uint8_t, kVoiceRecordBytes> VoiceRecord(const FmVoice& v) {
  std::array<uint8_t, kVoiceRecordBytes> r{};
  r[0] = v.id;
  r[1] = uint8_t((v.feedback & 7) << 3 | (v.algorithm & 7));
  r[2] = uint8_t(v.slotMask & 0x0F);
  for (size_t k = 0; k < 4; ++k) {
    const FmOperator& o = v.op[k];
    r[3 + k] = uint8_t((o.dt1 & 7) << 4 | (o.mul & 15));
    r[7 + k] = uint8_t(o.tl & 0x7F);
    r[11 + k] = uint8_t((o.ks & 3) << 6 | (o.ar & 31));
    r[15 + k] = uint8_t((o.amsEnable ? 0x80 : 0) | (o.d1r & 31));
    r[19 + k] = uint8_t((o.dt2 & 3) << 6 | (o.d2r & 31));
    r[23 + k] = uint8_t((o.d1l & 15) << 4 | (o.rr & 15));
  }
  return r;
}

namespace {

// D1L comes before D2R here, and all arguments are bytes, so a swapped pair compiles unnoticed.
// DT2 and AMS keep their defaults, zero and off.
FmOperator Make(uint8_t mul, uint8_t tl, uint8_t ar, uint8_t d1r, uint8_t d1l, uint8_t d2r,
                uint8_t rr, uint8_t dt1 = 0, uint8_t ks = 0) {
  FmOperator o;
  o.mul = mul;
  o.tl = tl;
  o.ar = ar;
  o.d1r = d1r;
  o.d1l = d1l;
  o.d2r = d2r;
  o.rr = rr;
  o.dt1 = dt1;
  o.ks = ks;
  return o;
}

// Two modulator-carrier pairs (CON 4: M1 -> C1, M2 -> C2), the carriers slightly detuned
// against each other for a little chorus.
FmVoice TwoPairs(uint8_t id, uint8_t fb, FmOperator m1, FmOperator m2, FmOperator c1,
                 FmOperator c2) {
  FmVoice v;
  v.id = id;
  v.feedback = fb;
  v.algorithm = 4;
  v.op = {m1, m2, c1, c2};
  return v;
}

}  // namespace

FmVoice DemoVoice(VoiceId id) {
  switch (id) {
    case kPiano:
      // DT1 values 5 to 7 mirror 1 to 3 downwards, so 3 on one pair and 7 on the other detune them
      // equally far apart.
      return TwoPairs(id, 3, Make(14, 38, 31, 12, 3, 4, 7, 3, 1), Make(1, 30, 31, 8, 2, 3, 7, 7),
                      Make(1, 10, 31, 6, 4, 2, 6, 3, 1), Make(1, 10, 31, 5, 3, 2, 6, 7, 1));
    case kBass: {
      FmVoice v;
      v.id = id;
      v.feedback = 5;
      v.algorithm = 2;  // (M1 + (C1 -> M2)) -> C2
      // The third entry is C1, which feeds M2 in the second. Only C2 reaches the output, so its TL
      // sets the loudness and the other three shape the tone.
      v.op = {Make(1, 30, 31, 10, 4, 4, 8), Make(1, 36, 31, 12, 5, 4, 8, 3),
              Make(2, 40, 31, 14, 6, 4, 8, 7), Make(1, 6, 31, 7, 3, 3, 8)};
      return v;
    }
    case kStrings:
      return TwoPairs(id, 2, Make(1, 34, 14, 2, 1, 0, 5, 3), Make(1, 36, 13, 2, 1, 0, 5, 7),
                      Make(1, 12, 14, 3, 2, 1, 5, 3), Make(1, 12, 13, 3, 2, 1, 5, 7));
    case kLead:
      return TwoPairs(id, 4, Make(1, 30, 31, 6, 3, 2, 7, 2), Make(2, 38, 31, 8, 4, 2, 7, 6),
                      Make(1, 8, 29, 3, 2, 1, 7, 2), Make(1, 14, 29, 3, 2, 1, 7, 6));
    case kPluck:
      return TwoPairs(id, 2, Make(3, 34, 31, 14, 6, 8, 9), Make(1, 32, 31, 10, 5, 6, 9, 3),
                      Make(1, 10, 31, 10, 6, 6, 8), Make(2, 16, 31, 12, 7, 7, 8, 3));
    case kBrass:
      return TwoPairs(id, 5, Make(1, 28, 18, 4, 2, 2, 7, 1), Make(1, 34, 20, 4, 2, 2, 7, 5),
                      Make(1, 10, 20, 3, 2, 1, 7, 1), Make(1, 12, 20, 3, 2, 1, 7, 5));
    case kNoiseHat: {
      FmVoice v;
      v.id = id;
      v.algorithm = 7;  // four separate outputs; only C2 (the noise) is audible
      // Bit 3 is C2, as 1 << kC2 is 8; the other slots are never keyed on.
      v.slotMask = 0x08;
      v.op = {Make(1, 127, 31, 0, 0, 0, 15), Make(1, 127, 31, 0, 0, 0, 15),
              Make(1, 127, 31, 0, 0, 0, 15), Make(1, 8, 31, 24, 15, 0, 12)};
      return v;
    }
    case kOrgan: {
      FmVoice v;
      v.id = id;
      v.algorithm = 7;
      // With algorithm 7 all four operators are heard, like organ stops: MUL 1, 2 and 4 are the
      // note and two octaves above, MUL 0 the octave below. Zero decay rates hold the level until
      // key-off.
      v.op = {Make(1, 22, 28, 0, 0, 0, 8), Make(2, 26, 28, 0, 0, 0, 8), Make(4, 30, 28, 0, 0, 0, 8),
              Make(0, 24, 28, 0, 0, 0, 8)};
      return v;
    }
  }
  // Reached only with a value outside the enum.
  return FmVoice{};
}

std::vector<uint8_t> VoiceTable(const std::vector<VoiceId>& ids) {
  std::vector<uint8_t> out;
  for (VoiceId id : ids) {
    const auto r = VoiceRecord(DemoVoice(id));
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

}  // namespace zovi::tools
