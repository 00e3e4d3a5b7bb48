/*
 * Turns one track of MML text into MDX track bytes in a single left-to-right pass. Run() calls
 * Step() for one command at a time until the text ends, then Finish() writes the ending. Handlers
 * read their operands, append bytes and advance the tick count. The latest note is held back,
 * since a following & changes how it is written, so handlers flush it before they append anything.
 * Repeats and the loop point are kept as byte positions and tick counts, from which the relative
 * jumps and the pass length are computed.
 */
#include "composer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zovi::tools {

namespace {

// An open [ on the stack. Positions are indexes into the output, which stay valid when the vector
// reallocates.
struct Repeat {
  size_t head;  // position of F6h
  uint32_t startTicks;
  std::optional<size_t> escape;  // position of F4h
  // Meaningful only while `escape` is set.
  uint32_t escapeTicks = 0;
};

// A parsed note not yet written: its tie byte F7h has to come before the note byte, but & comes
// after the note in the text.
struct PendingNote {
  int index;
  uint32_t ticks;
  bool tie = false;
};

class MmlCompiler {
 public:
  explicit MmlCompiler(std::string_view src) : src_(src) {}
  CompileResult Run();

 private:
  bool Step();
  bool Note(int semitone);
  bool RawNote();
  bool Rest();
  bool AtCommand();
  bool Macro();
  bool RepeatOpen();
  bool RepeatEscape();
  bool RepeatClose();
  bool LoopPoint();
  bool Finish();
  bool Byte1(uint8_t cmd, int lo, int hi);
  bool Word(uint8_t cmd);

  // Has to run before any other byte is appended or any position is recorded, or the held note
  // would land on the wrong side of it.
  void Flush();
  void EmitNote(const PendingNote& n);
  void EmitRest(uint32_t ticks);
  void Put(uint8_t b) { out_.push_back(b); }
  void PutWord(int v) {
    Put(uint8_t(uint16_t(v) >> 8));
    Put(uint8_t(v));
  }
  void Patch(size_t at, int v) {
    out_[at] = uint8_t(uint16_t(v) >> 8);
    out_[at + 1] = uint8_t(v);
  }

  bool Peek(char c) const { return pos_ < src_.size() && src_[pos_] == c; }
  bool Accept(char c) { return Peek(c) ? (++pos_, true) : false; }
  bool Accept(std::string_view word);
  std::optional<int> Int();
  std::optional<uint32_t> Length();
  bool Fail(const std::string& what);

  std::string_view src_;
  size_t pos_ = 0;
  int octave_ = 4;
  uint32_t defaultTicks_ = 48;
  std::optional<PendingNote> pending_;
  std::vector<Repeat> repeats_;
  std::optional<size_t> loopPos_;
  CompiledTrack track_;
  // Bound to this object's own track, so a copied compiler would write into the original. Run()
  // moves the track out, which makes an instance good for one compilation.
  std::vector<uint8_t>& out_ = track_.bytes;
  std::string error_;
};

// Keeps the first message only and returns false, so that a handler can report and leave in one
// statement.
bool MmlCompiler::Fail(const std::string& what) {
  if (error_.empty()) error_ = what + " at column " + std::to_string(pos_ + 1);
  return false;
}

bool MmlCompiler::Accept(std::string_view word) {
  if (src_.substr(pos_, word.size()) != word) return false;
  pos_ += word.size();
  return true;
}

// Without a digit the position goes back before any sign, so the caller can treat the operand as
// absent. Reading stops once the value reaches 100000, which caps it at 999999 and keeps the int
// from overflowing; the range checks of the callers then refuse it.
std::optional<int> MmlCompiler::Int() {
  const size_t start = pos_;
  const bool negative = Accept('-');
  if (!negative) Accept('+');
  if (pos_ >= src_.size() || !std::isdigit(static_cast<unsigned char>(src_[pos_]))) {
    pos_ = start;
    return std::nullopt;
  }
  int v = 0;
  while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_])) && v < 100000)
    v = v * 10 + (src_[pos_++] - '0');
  return negative ? -v : v;
}

// A length in ticks: a note value, %ticks or nothing (the default), each dot adding half of
// the last part.
std::optional<uint32_t> MmlCompiler::Length() {
  uint32_t ticks = defaultTicks_;
  if (Accept('%')) {
    const auto t = Int();
    if (!t || *t <= 0) return std::nullopt;
    ticks = uint32_t(*t);
  } else if (const auto v = Int()) {
    // Only divisors of 192 give whole ticks: 4 gives 48, while 5 is refused.
    if (*v <= 0 || kTicksPerWhole % *v) return std::nullopt;
    ticks = uint32_t(kTicksPerWhole / *v);
  }
  // With a length of 4, two dots give 48 + 24 + 12 = 84. An odd part cannot be halved into whole
  // ticks, so %3 with a dot is refused.
  for (uint32_t part = ticks; Accept('.');) {
    if (part % 2) return std::nullopt;
    part /= 2;
    ticks += part;
  }
  return ticks;
}

void MmlCompiler::EmitNote(const PendingNote& n) {
  uint32_t left = n.ticks;
  // A length byte holds ticks - 1, so one note covers at most 256. A note of 300 ticks becomes a
  // tied one of 256 (FFh) and a last one of 44 (2Bh); only the last piece depends on the note's
  // own tie.
  while (left > 256) {
    Put(0xF7);
    Put(uint8_t(0x80 + n.index));
    Put(0xFF);
    left -= 256;
  }
  if (n.tie) Put(0xF7);
  Put(uint8_t(0x80 + n.index));
  Put(uint8_t(left - 1));
}

void MmlCompiler::EmitRest(uint32_t ticks) {
  // Rests are the bytes 00h..7Fh, below the note bytes that start at 80h, so one covers at most
  // 128 ticks: 300 becomes 7Fh 7Fh 2Bh.
  for (; ticks > 128; ticks -= 128) Put(0x7F);
  Put(uint8_t(ticks - 1));
}

void MmlCompiler::Flush() {
  if (pending_) EmitNote(*pending_);
  pending_.reset();
}

bool MmlCompiler::Note(int semitone) {
  if (Accept('+') || Accept('#'))
    ++semitone;
  else if (Accept('-'))
    --semitone;
  // For o4 c this is 48 + 0 - 3 = 45. The accidental is already included, so the range check below
  // sees the final pitch.
  const int index = 12 * octave_ + semitone - 3;
  const auto ticks = Length();
  if (!ticks) return Fail("bad note length");
  if (index < 0 || index > 95) return Fail("note out of range");
  Flush();
  pending_ = PendingNote{index, *ticks};
  track_.ticks += *ticks;
  return true;
}

bool MmlCompiler::RawNote() {
  const auto index = Int();
  if (!index || *index < 0 || *index > 95) return Fail("bad note number");
  std::optional<uint32_t> ticks = defaultTicks_;
  if (Accept(',')) ticks = Length();
  if (!ticks) return Fail("bad note length");
  Flush();
  pending_ = PendingNote{*index, *ticks};
  track_.ticks += *ticks;
  return true;
}

bool MmlCompiler::Rest() {
  const auto ticks = Length();
  if (!ticks) return Fail("bad rest length");
  Flush();
  EmitRest(*ticks);
  track_.ticks += *ticks;
  return true;
}

// A command byte with one operand checked against [lo, hi].
bool MmlCompiler::Byte1(uint8_t cmd, int lo, int hi) {
  const auto v = Int();
  if (!v || *v < lo || *v > hi) return Fail("operand out of range");
  Flush();
  Put(cmd);
  Put(uint8_t(*v));
  return true;
}

bool MmlCompiler::Word(uint8_t cmd) {
  const auto v = Int();
  if (!v || *v < -32768 || *v > 32767) return Fail("operand out of range");
  Flush();
  Put(cmd);
  PutWord(*v);
  return true;
}

bool MmlCompiler::AtCommand() {
  if (Accept('t')) {
    const size_t at = out_.size() + 1;
    if (!Byte1(0xFF, 0, 255)) return false;
    if (!track_.tempo) track_.tempo = out_[at];
    return true;
  }
  // Shares FBh with the v command: 0..15 is written plainly there, while here the set high bit
  // marks an attenuation, 0..127 becoming 80h..FFh.
  if (Accept('v')) {
    const auto v = Int();
    if (!v || *v < 0 || *v > 127) return Fail("attenuation out of range");
    Flush();
    Put(0xFB);
    Put(uint8_t(0x80 + *v));
    return true;
  }
  // Shares F8h with the q command, whose operand is 1..8; here the tick count is stored negated, 1
  // as FFh and 127 as 81h.
  if (Accept('q')) {
    const auto v = Int();
    if (!v || *v < 1 || *v > 127) return Fail("gate out of range");
    Flush();
    Put(0xF8);
    Put(uint8_t(256 - *v));
    return true;
  }
  return Byte1(0xFD, 0, 255);
}

bool MmlCompiler::Macro() {
  // The switches are tried before the single P below, which would otherwise take their first
  // letter and then look for a number.
  if (Accept("PON")) return Flush(), Put(0xEC), Put(0x81), true;
  if (Accept("POF")) return Flush(), Put(0xEC), Put(0x80), true;
  if (Accept('D')) return Byte1(0xE9, 0, 255);
  if (!Accept('P')) return Fail("unknown M command");
  const auto w = Int();
  // Each operand is read only if the one before it was there, so a present amplitude proves that
  // all three can be dereferenced.
  std::optional<int> period, amplitude;
  if (w && Accept(',')) period = Int();
  if (period && Accept(',')) amplitude = Int();
  if (!amplitude || *w < 0 || *w > 7 || *period < 1 || *period > 65535) {
    return Fail("bad MP operands");
  }
  Flush();
  Put(0xEC);
  Put(uint8_t(*w));
  PutWord(*period);
  PutWord(*amplitude);
  return true;
}

bool MmlCompiler::RepeatOpen() {
  Flush();
  // The head is recorded after the flush, so the note before [ stays outside the body. The count
  // is known only at ], which fills in the first of the two zero bytes.
  repeats_.push_back(Repeat{out_.size(), track_.ticks, std::nullopt});
  Put(0xF6);
  Put(0);
  Put(0);
  return true;
}

bool MmlCompiler::RepeatEscape() {
  if (repeats_.empty() || repeats_.back().escape) return Fail("misplaced /");
  Flush();
  repeats_.back().escape = out_.size();
  repeats_.back().escapeTicks = track_.ticks;
  Put(0xF4);
  PutWord(0);
  return true;
}

bool MmlCompiler::RepeatClose() {
  if (repeats_.empty()) return Fail("] without [");
  // A missing count means 2.
  const int count = Int().value_or(2);
  if (count < 1 || count > 255) return Fail("repeat count out of range");
  Flush();
  const Repeat r = repeats_.back();
  repeats_.pop_back();
  const size_t end = out_.size();  // the F5h
  // For [c]3 at the start of a track the head takes bytes 0..2, the note 3..4 and F5h is at 5. The
  // body is 2 bytes and the jump -5, counted from the end of its operand at 8, which leads back to
  // 3.
  const size_t body = end - (r.head + 3);
  out_[r.head + 1] = uint8_t(count);
  Put(0xF5);
  PutWord(-int(body + 3));
  // The escape's distance is also counted from the end of its own operand, but leads to the
  // operand of F5h, one byte past `end`.
  if (r.escape) Patch(*r.escape + 1, int(end + 1 - (*r.escape + 3)));
  const uint32_t pass = track_.ticks - r.startTicks;
  const uint32_t last = r.escape ? r.escapeTicks - r.startTicks : pass;
  // The running count already includes one full pass, so the total is rebuilt from the start. With
  // quarter notes, [c/d]3 has a pass of 96 and a last pass of 48: 2 x 96 + 48 = 240 ticks.
  track_.ticks = r.startTicks + uint32_t(count - 1) * pass + last;
  return true;
}

bool MmlCompiler::LoopPoint() {
  // Inside a repeat the point would be passed several times, so it would have no single tick.
  if (!repeats_.empty()) return Fail("loop point inside a repeat");
  if (loopPos_) return Fail("second loop point");
  Flush();
  loopPos_ = out_.size();
  track_.loopTick = track_.ticks;
  return true;
}

bool MmlCompiler::Finish() {
  Flush();
  if (!repeats_.empty()) return Fail("[ without ]");
  Put(0xF1);
  if (!loopPos_) {
    Put(0x00);
    return true;
  }
  // Such a loop would jump back without any time passing.
  if (track_.loopTick == track_.ticks) return Fail("loop without notes");
  // The distance is counted from the end of the jump word: a loop around one two-byte note is -5.
  // The limit keeps the high byte of the word from being 00h, which would read as the plain ending
  // F1h 00h.
  const int back = int(*loopPos_) - int(out_.size() + 2);
  if (back < -0xFF00) return Fail("loop too long");
  PutWord(back);
  return true;
}

bool MmlCompiler::Step() {
  // The two tables run in parallel: a letter's place in the first picks its semitone above c in
  // the second.
  static constexpr std::string_view kNotes = "cdefgab";
  static constexpr int kSemitone[] = {0, 2, 4, 5, 7, 9, 11};
  const char c = src_[pos_++];
  if (const size_t k = kNotes.find(c); k != std::string_view::npos) return Note(kSemitone[k]);
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '|':
      return true;
    case 'r':
      return Rest();
    case 'n':
      return RawNote();
    case 'o': {
      const auto o = Int();
      if (!o || *o < 0 || *o > 8) return Fail("octave out of range");
      octave_ = *o;
      return true;
    }
    case '<':
      return --octave_, true;
    case '>':
      return ++octave_, true;
    case 'l': {
      const auto t = Length();
      if (!t) return Fail("bad default length");
      defaultTicks_ = *t;
      return true;
    }
    case 't': {
      const auto bpm = Int();
      // 20 is the lowest whole tempo that fits the timer byte without clamping: it gives 12, while
      // 19 would give -1.
      if (!bpm || *bpm < 20 || *bpm > 1000) return Fail("tempo out of range");
      Flush();
      Put(0xFF);
      Put(TempoValue(*bpm));
      if (!track_.tempo) track_.tempo = out_.back();
      return true;
    }
    case '@':
      return AtCommand();
    case 'v':
      return Byte1(0xFB, 0, 15);
    case '(':
      return Flush(), Put(0xFA), true;
    case ')':
      return Flush(), Put(0xF9), true;
    case 'p':
      return Byte1(0xFC, 0, 3);
    case 'q':
      return Byte1(0xF8, 1, 8);
    case 'D':
      return Word(0xF3);
    case 'k':
      return Byte1(0xF0, 0, 255);
    case 'w':
    case 'F':
      return Byte1(0xED, 0, 255);
    case 'y': {
      const auto r = Int();
      const auto d = r && Accept(',') ? Int() : std::nullopt;
      if (!d || *r < 0 || *r > 255 || *d < 0 || *d > 255) return Fail("bad y operands");
      Flush();
      Put(0xFE);
      Put(uint8_t(*r));
      Put(uint8_t(*d));
      return true;
    }
    // Commands that write bytes have flushed the note by then, so & must come before them; spaces,
    // octave and default length changes may stand between.
    case '&':
      if (!pending_) return Fail("& without a note");
      pending_->tie = true;
      return true;
    case '[':
      return RepeatOpen();
    case '/':
      return RepeatEscape();
    case ']':
      return RepeatClose();
    case 'L':
      return LoopPoint();
    case 'M':
      return Macro();
  }
  // Steps back so that the reported column is that of the unknown character itself.
  --pos_;
  return Fail(std::string("unknown command '") + c + "'");
}

CompileResult MmlCompiler::Run() {
  while (pos_ < src_.size())
    if (!Step()) return CompileResult{std::nullopt, error_};
  if (octave_ < 0 || !Finish()) return CompileResult{std::nullopt, error_};
  return CompileResult{std::move(track_), {}};
}

}  // namespace

CompileResult CompileMml(std::string_view mml) {
  return MmlCompiler(mml).Run();
}

// Rounds to the nearest timer step: 120 gives 256 - 40.7, so 215. Tempos out of reach are clamped
// to 0 or 255.
uint8_t TempoValue(double bpm) {
  const double t = 256.0 - 78125.0 / (16.0 * bpm);
  return uint8_t(std::clamp(std::lround(t), 0L, 255L));
}

// At the value 200 a tick is 16 x 56 = 896 samples, so 192 ticks last about 2.75 s.
double TicksToSeconds(uint32_t ticks, uint8_t t) {
  return double(ticks) * 16.0 * (256 - t) / 62500.0;
}

}  // namespace zovi::tools
