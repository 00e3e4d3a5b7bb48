#include "host/now_playing.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"

namespace zovi::host {
namespace {

// Titles are file data: whatever they hold, what reaches a terminal's title has no control
// character, so no escape sequence can be smuggled through it.
TEST(NowPlayingTest, TitleTextBecomesPrintableUtf8) {
  machine::Machine m;
  const struct {
    const char* what;
    std::string sjis;
    const char* utf8;  // null: only printable
  } cases[] = {
      {"ASCII", "Morning Walk", "Morning Walk"},
      {"kanji and kana", "\x92\xa9\x82\xcc\x8e\x55\x95\xe0", "\u671d\u306e\u6563\u6b69"},
      {"half-width kana", "\xb1\xb2", "\uff71\uff72"},
      {"an escape sequence loses its controls",
       "a\x1b]2;x\x07"
       "b",
       "a]2;xb"},
      {"CSI and a C1 byte (a PC-98 graphic character)", "\x1b[2J\x9b", nullptr},
      {"a tab is a space", "a\tb", "a b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = PrintableUtf8(m, c.sjis);
    for (unsigned char ch : out) EXPECT_GE(ch, 0x20);
    EXPECT_EQ(out.find('\x7f'), std::string::npos);
    if (c.utf8) {
      EXPECT_EQ(out, c.utf8);
    }
  }
}

TEST(NowPlayingTest, NothingPlayingIsJustZovi) {
  machine::Machine m;
  NowPlaying now(m);
  EXPECT_EQ(now.Title(), "zovi");
}

}  // namespace
}  // namespace zovi::host
