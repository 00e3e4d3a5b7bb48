/*
 * Checks the emulated keyboard from both of its sides: keys go in through host calls such as
 * KeyDown and PressKey, and come out through int 18h, Take() or the BIOS data area in guest
 * memory. A press updates the key bitmap and shift byte, is turned into a word by the key tables,
 * and waits in a ring of sixteen words until a read removes it. Reads that find the ring empty
 * move virtual time, which is how a waiting program lets the rest of the machine run. The last
 * tests cover the lookups from key names and characters to key numbers.
 */
#include "machine/bios/keyboard.h"

#include <gtest/gtest.h>

#include <functional>

#include "machine/bios/int18.h"
#include "machine/bios/key_names.h"
#include "machine/bios/key_tables.h"
#include "machine/machine.h"

namespace zovi::machine {
namespace {

// A participant of Service() that runs a host action on the n-th input step, as the SDL
// front end or the script runner would.
class HostAt : public Serviced {
 public:
  HostAt(int n, std::function<void()> action) : n_(n), action_(std::move(action)) {}
  void TakeInput() override {
    // The test for equality makes the action run once, on call n_ itself; later steps are still
    // counted.
    if (++calls_ == n_) action_();
  }
  int calls() const { return calls_; }

 private:
  int n_;
  int calls_ = 0;
  std::function<void()> action_;
};

class KeyboardTest : public ::testing::Test {
 protected:
  // Takes the same way as a guest program, through the interrupt vector, and returns the registers
  // as the handler left them.
  Regs Bios(uint8_t ah, uint8_t al = 0) {
    Regs r;
    r.set_ah(ah);
    r.set_al(al);
    m.Interrupt(0x18, r);
    return r;
  }
  // Segment 0 holds the BIOS data area, so these two helpers see what a guest program reading
  // memory directly would see.
  uint8_t Byte(uint16_t off) { return m.memory().Read8(FarPtr{0, off}); }
  uint16_t Word(uint16_t off) { return m.memory().Read16(FarPtr{0, off}); }
  Keyboard& kb() { return m.keyboard(); }

  Machine m;
};

TEST(Int18Test, DispatchesByAhAndIgnoresUnknownFunctions) {
  Machine m;
  // Functions are registered by the value of AH, here 77h, and the handler changes the caller's
  // registers in place.
  m.int18().SetFunction(0x77, [](Regs& r) { r.bx = 0xBEEF; });
  Regs r;
  r.ax = 0x7700;
  m.Interrupt(0x18, r);
  EXPECT_EQ(r.bx, 0xBEEF);
  Regs unknown;
  unknown.ax = 0x7E12;
  unknown.bx = 0x3456;
  m.Interrupt(0x18, unknown);
  EXPECT_EQ(unknown.ax, 0x7E12);
  EXPECT_EQ(unknown.bx, 0x3456);
  // An AH value with no function leaves the registers alone and is not recorded as a fault, unlike
  // a call to an address where no code is registered.
  EXPECT_TRUE(m.code().faults().empty());
}

// One expected translation. The word has a key code in the high byte and the character in the low
// byte: Q is key 10h and 'q' is 71h, giving 1071h. The high byte can differ from the key number,
// as with SHIFT+f1, where key 62h gives 82h.
struct KeyVector {
  const char* what;
  uint8_t key;
  uint8_t shift;
  int word;  // -1: nothing stored
};

TEST(KeyCodeTest, BufferWordsFollowTheKeyTablesForEachShiftState) {
  // The cases pin which shift key wins when several are held. CAPS reverses SHIFT for letters and
  // leaves digits alone; CTRL turns Q (51h) into 11h and beats KANA. For function keys SHIFT adds
  // 20h and CTRL adds 30h, and with both held CTRL wins: 62h + 30h = 92h.
  const KeyVector cases[] = {
      {"ESC", 0x00, 0, 0x001B},
      {"RETURN", 0x1C, 0, 0x1C0D},
      {"SHIFT+RETURN", 0x1C, kShiftBit, 0x1C0D},
      {"CTRL+RETURN", 0x1C, kCtrlBit, 0x1C0D},
      {"SPACE", 0x34, 0, 0x3420},
      {"BS", 0x0E, 0, 0x0E08},
      {"1", 0x01, 0, 0x0131},
      {"SHIFT+1", 0x01, kShiftBit, 0x0121},
      {"CTRL+1", 0x01, kCtrlBit, -1},
      {"SHIFT+0", 0x0A, kShiftBit, 0x0A30},
      {"Q", 0x10, 0, 0x1071},
      {"SHIFT+Q", 0x10, kShiftBit, 0x1051},
      {"CAPS+Q", 0x10, kCapsBit, 0x1051},
      {"CAPS+SHIFT+Q", 0x10, kCapsBit | kShiftBit, 0x1071},
      {"CTRL+Q", 0x10, kCtrlBit, 0x1011},
      {"CAPS+1 is not shifted", 0x01, kCapsBit, 0x0131},
      {"YEN", 0x0D, 0, 0x0D5C},
      {"SHIFT+YEN", 0x0D, kShiftBit, 0x0D7C},
      {"KANA+3", 0x03, kKanaBit, 0x03B1},
      {"KANA+SHIFT+3", 0x03, kKanaBit | kShiftBit, 0x03A7},
      {"CTRL+KANA+A", 0x1D, kCtrlBit | kKanaBit, 0x1D01},
      {"GRPH+Z", 0x29, kGrphBit, 0x2980},
      {"GRPH+1", 0x01, kGrphBit, -1},
      {"SHIFT+_", 0x33, kShiftBit, 0x335F},
      {"_ plain", 0x33, 0, -1},
      {"f1", 0x62, 0, 0x6200},
      {"SHIFT+f1", 0x62, kShiftBit, 0x8200},
      {"SHIFT+f10", 0x6B, kShiftBit, 0x8B00},
      {"CTRL+f10", 0x6B, kCtrlBit, 0x9B00},
      {"CTRL+SHIFT+f1", 0x62, kCtrlBit | kShiftBit, 0x9200},
      {"KANA+SHIFT+f2", 0x63, kKanaBit | kShiftBit, 0x8300},
      {"GRPH+f1", 0x62, kGrphBit, -1},
      {"ROLL UP", 0x36, 0, 0x3600},
      {"SHIFT+DOWN", 0x3D, kShiftBit, 0x3D00},
      {"HELP", 0x3F, 0, 0x3F00},
      {"HOME/CLR", 0x3E, 0, 0x3E00},
      {"SHIFT+HOME/CLR", 0x3E, kShiftBit, 0xAE00},
      {"CTRL+HOME/CLR", 0x3E, kCtrlBit, -1},
      {"XFER KANA+SHIFT", 0x35, kKanaBit | kShiftBit, 0xA500},
      {"NFER CTRL", 0x51, kCtrlBit, 0xB100},
      {"pad 1", 0x4A, 0, 0x4A31},
      {"pad =", 0x4D, 0, 0x4D3D},
      {"SHIFT+pad 1", 0x4A, kShiftBit, 0x4A31},
      {"GRPH+pad 1", 0x4A, kGrphBit, 0x4A93},
      {"STOP", 0x60, 0, -1},
      {"SHIFT key itself", 0x70, 0, -1},
      {"unused 6Ch", 0x6C, 0, -1},
  };
  for (const KeyVector& c : cases) {
    auto code = KeyCodeFor(c.key, c.shift);
    if (c.word < 0) {
      EXPECT_FALSE(code) << c.what;
    } else {
      // The result is an optional, so it must be known to hold a value before the next line reads
      // it.
      ASSERT_TRUE(code) << c.what;
      EXPECT_EQ(code->Word(), c.word) << c.what;
    }
  }
}

TEST_F(KeyboardTest, KeysComeOutInOrderAndPollingRemovesThem) {
  kb().KeyDown(kKeyA);
  kb().KeyUp(kKeyA);
  kb().PressKey(0x82, 0x00);
  EXPECT_TRUE(kb().HasWaitingKey());
  // AH=01h looks at the first key and leaves it in the ring, so the AH=05h call after it gets the
  // same word. Both report in BH whether there was a key.
  Regs look = Bios(0x01);
  EXPECT_EQ(look.bh(), 1);
  EXPECT_EQ(look.ax, 0x1D61);
  Regs first = Bios(0x05);
  EXPECT_EQ(first.bh(), 1);
  EXPECT_EQ(first.ax, 0x1D61);
  EXPECT_EQ(Bios(0x05).ax, 0x8200);
  EXPECT_EQ(Bios(0x05).bh(), 0);
  EXPECT_FALSE(kb().HasWaitingKey());
}

TEST_F(KeyboardTest, BufferIsTheBiosRingOfSixteenWords) {
  EXPECT_EQ(Word(Keyboard::kHead), 0x0502);
  // Press i stores key i with character 40h + i, so each word tells its own place in the order.
  for (int i = 0; i < 20; ++i) kb().PressKey(uint8_t(i), uint8_t(0x40 + i));
  EXPECT_EQ(Byte(Keyboard::kCount), 16);  // the 17th and later are dropped
  EXPECT_EQ(Word(0x0502), 0x0040);
  // The sixteenth word lies at 0502h + 2 * 15 = 0520h, and was stored by press 15: key 0Fh,
  // character 4Fh.
  EXPECT_EQ(Word(0x0520), 0x0F4F);
  // With the ring full, tail equals head just as it does when the ring is empty; the count tells
  // the two apart.
  EXPECT_EQ(Word(Keyboard::kTail), 0x0502);  // wrapped
  for (int i = 0; i < 3; ++i) kb().Take();
  kb().PressKey(0x30, 0x31);
  EXPECT_EQ(Word(0x0502), 0x3031);  // stored where the tail wrapped to
  // Three words of two bytes were taken: 0502h + 6 = 0508h.
  EXPECT_EQ(Word(Keyboard::kHead), 0x0508);
  for (int i = 3; i < 16; ++i) EXPECT_EQ(*kb().Take(), uint16_t(i << 8 | (0x40 + i)));
  EXPECT_EQ(*kb().Take(), 0x3031);
  EXPECT_FALSE(kb().Take());
}

TEST_F(KeyboardTest, ShiftByteFollowsHeldKeysAtOnceAndChoosesTheEntry) {
  kb().KeyDown(kKeyShift);
  EXPECT_EQ(Byte(Keyboard::kShiftByte), kShiftBit);
  EXPECT_EQ(Byte(0x0538), kShiftBit);  // bitmap byte 0Eh mirrors the shift keys
  kb().KeyDown(kKeyF1);
  kb().KeyDown(kKeyF10);
  // SHIFT goes up before anything is read. The two words already stored keep their shifted codes,
  // because the table entry is chosen at the press and not at the read.
  kb().KeyUp(kKeyShift);
  kb().KeyDown(kKeyF1);
  EXPECT_EQ(Byte(Keyboard::kShiftByte), 0);
  EXPECT_EQ(*kb().Take(), 0x8200);
  EXPECT_EQ(*kb().Take(), 0x8B00);
  EXPECT_EQ(*kb().Take(), 0x6200);
  kb().KeyDown(kKeyGrph);
  kb().KeyDown(kKeyCtrl);
  EXPECT_EQ(Bios(0x02).al(), kGrphBit | kCtrlBit);
  kb().ReleaseAll();
  EXPECT_EQ(Byte(Keyboard::kShiftByte), 0);
}

TEST_F(KeyboardTest, CapsAndKanaAreLocksToggledByEachPress) {
  kb().KeyDown(kKeyCaps);
  // Releasing CAPS does not undo the lock. IsDown() then reports the lock's state, not whether a
  // finger is on the key.
  kb().KeyUp(kKeyCaps);
  EXPECT_EQ(kb().ShiftState(), kCapsBit);
  EXPECT_TRUE(kb().IsDown(kKeyCaps));
  kb().KeyDown(kKeyQ);
  kb().KeyDown(kKeyKana);
  kb().KeyDown(kKeyQ);
  // Letting go of all keys leaves both locks on; it takes another press of each to clear them.
  kb().ReleaseAll();
  EXPECT_EQ(kb().ShiftState(), kCapsBit | kKanaBit);
  kb().KeyDown(kKeyCaps);
  kb().KeyDown(kKeyKana);
  EXPECT_EQ(kb().ShiftState(), 0);
  EXPECT_FALSE(kb().IsDown(kKeyCaps));
  EXPECT_EQ(*kb().Take(), 0x1051);
  EXPECT_EQ(*kb().Take(), 0x10C0);
}

TEST_F(KeyboardTest, KeyDownBitmapAndGroupRead) {
  kb().KeyDown(kKeyReturn);  // 1Ch: byte 3, bit 4
  EXPECT_EQ(Byte(Keyboard::kBitmap + 3), 0x10);
  // AL picks the bitmap byte and AH returns it: key 1Ch is 28, and 28 / 8 = 3 with remainder 4.
  EXPECT_EQ(Bios(0x04, 3).ah(), 0x10);
  kb().KeyUp(kKeyReturn);
  EXPECT_EQ(Bios(0x04, 3).ah(), 0x00);
}

TEST_F(KeyboardTest, HeldKeyPressedAgainRepeats) {
  kb().KeyDown(kKeyDown);
  // A second KeyDown without a KeyUp between them stores another word, which is how auto-repeat
  // reaches the buffer.
  kb().KeyDown(kKeyDown);
  EXPECT_EQ(Byte(Keyboard::kCount), 2);
}

TEST_F(KeyboardTest, ResetDropsWaitingKeysButKeepsTheShiftState) {
  kb().KeyDown(kKeyShift);
  kb().PressKey(0x1C, 0x0D);
  kb().PressKey(0x1C, 0x0D);
  Bios(0x03);
  EXPECT_FALSE(kb().HasWaitingKey());
  EXPECT_EQ(Word(Keyboard::kHead), 0x0502);
  EXPECT_EQ(Word(Keyboard::kTail), 0x0502);
  EXPECT_EQ(kb().ShiftState(), kShiftBit);
}

TEST_F(KeyboardTest, WaitingServicesTheMachineAndMovesVirtualTimeUntilAKeyArrives) {
  // AH=00h blocks until there is a key, so the key has to come from inside the wait. The fifth
  // input step presses it, and the five steps take five milliseconds of virtual time.
  HostAt host(5, [this] { kb().KeyDown(kKeyEsc); });
  m.Attach(&host);
  uint64_t before = m.clock().Now();
  Regs r = Bios(0x00);
  EXPECT_EQ(r.ax, 0x001B);
  EXPECT_EQ(host.calls(), 5);
  EXPECT_EQ(m.clock().Now() - before, MsToSamples(5));
  // The host is a local object while the machine belongs to the fixture and outlives it, so it
  // must be detached before the test returns.
  m.Detach(&host);
}

TEST_F(KeyboardTest, EmptyPollLetsOneMillisecondPass) {
  uint64_t before = m.clock().Now();
  Bios(0x05);
  EXPECT_EQ(m.clock().Now() - before, MsToSamples(1));
  kb().PressKey(1, 2);
  Bios(0x05);
  // The poll that found a key took no time, so the total is still one millisecond.
  EXPECT_EQ(m.clock().Now() - before, MsToSamples(1));
  // A millisecond is 62.5 samples: many polls must not drift.
  for (int i = 1; i < 1000; ++i) Bios(0x05);
  // The first empty poll and these 999 make 1000, which is 62500 samples; cutting each step to 62
  // would give 62000.
  EXPECT_EQ(m.clock().Now() - before, MsToSamples(1000));
}

TEST(KeyNameTest, NamesGiveTheirKeyNumbers) {
  const std::pair<const char*, int> cases[] = {
      {"ESC", 0x00},  {"RETURN", 0x1C}, {"BS", 0x0E},     {"SPACE", 0x34},    {"TAB", 0x0F},
      {"A", 0x1D},    {"Z", 0x29},      {"Q", 0x10},      {"M", 0x2F},        {"0", 0x0A},
      {"1", 0x01},    {"9", 0x09},      {"YEN", 0x0D},    {"UP", 0x3A},       {"DOWN", 0x3D},
      {"LEFT", 0x3B}, {"RIGHT", 0x3C},  {"ROLLUP", 0x36}, {"ROLLDOWN", 0x37}, {"INS", 0x38},
      {"DEL", 0x39},  {"HOME", 0x3E},   {"HELP", 0x3F},   {"F1", 0x62},       {"F10", 0x6B},
      {"NUM0", 0x4E}, {"NUM7", 0x42},   {"NUM-", 0x40},   {"NUM+", 0x49},     {"NUM*", 0x45},
      {"NUM/", 0x41}, {"NUM=", 0x4D},   {"NUM,", 0x4F},   {"NUM.", 0x50},     {"SHIFT", 0x70},
      {"CTRL", 0x74}, {"GRPH", 0x73},   {"CAPS", 0x71},   {"KANA", 0x72},     {"esc", 0x00},
      {"F11", -1},    {"F0", -1},       {"F01", -1},      {"", -1},           {"ENTER", -1},
  };
  for (auto [name, key] : cases) {
    auto k = KeyNumberByName(name);
    // ESC is key number 0, so an unknown name has to be an empty result and cannot be reported as
    // zero.
    if (key < 0) {
      EXPECT_FALSE(k) << name;
    } else {
      ASSERT_TRUE(k) << name;
      EXPECT_EQ(*k, key) << name;
    }
  }
}

TEST(KeyNameTest, CharactersMapToTheKeysThatTypeThem) {
  EXPECT_EQ(KeysForChar('a'), (CharKey{0x1D, false}));
  EXPECT_EQ(KeysForChar('A'), (CharKey{0x1D, true}));
  EXPECT_EQ(KeysForChar('0'), (CharKey{0x0A, false}));  // main row, not the pad
  EXPECT_EQ(KeysForChar('!'), (CharKey{0x01, true}));
  EXPECT_EQ(KeysForChar('_'), (CharKey{0x33, true}));
  EXPECT_EQ(KeysForChar('\\'), (CharKey{0x0D, false}));
  EXPECT_EQ(KeysForChar(' '), (CharKey{0x34, false}));
  EXPECT_EQ(KeysForChar('\n'), (CharKey{0x1C, false}));
  EXPECT_FALSE(KeysForChar('\x7F'));
  // Every printable ASCII character round-trips through the key tables.
  for (int c = 0x20; c < 0x7F; ++c) {
    auto k = KeysForChar(char(c));
    ASSERT_TRUE(k) << c;
    auto code = KeyCodeFor(k->key, k->shift ? kShiftBit : 0);
    ASSERT_TRUE(code) << c;
    // The check runs the other way round: the key and SHIFT found for the character must yield
    // that same character from KeyCodeFor.
    EXPECT_EQ(code->character, c);
  }
}

}  // namespace
}  // namespace zovi::machine
