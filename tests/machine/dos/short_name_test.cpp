/*
 * Turns host file names into 8.3 DOS names and checks the result, along with the rules for
 * recognising such names, matching them against patterns and parsing a drive list. Names go
 * through AssignShortNames as a whole list, because an alias depends on which names the other
 * entries take. Results are compared by position, so entry i of the output belongs to host i of
 * the input. Host names are UTF-8 bytes where they are valid, and the expected DOS names are
 * Shift-JIS bytes.
 */
#include "machine/dos/short_name.h"

#include <gtest/gtest.h>

#include "machine/dos/drive_list.h"

namespace zovi::machine::dos {
namespace {

struct NameCase {
  const char* host;
  const char* dos;
};

TEST(ShortNameTest, HostNamesGetTheirDosNameOrAVfatAlias) {
  // A name that fits after upper-casing stays as it is; one that loses or changes a character gets
  // a ~1 tail. "long filename.mdx" drops its space, keeps six characters and becomes LONGFI~1.MDX.
  // In "a.b.c" the last dot starts the extension and the earlier one is dropped, giving AB~1.C.
  const NameCase cases[] = {
      {"song.mdx", "SONG.MDX"},
      {"LongName.mdx", "LONGNAME.MDX"},
      {"long filename.mdx", "LONGFI~1.MDX"},
      {"song.mdxx", "SONG~1.MDX"},
      {"a.b.c", "AB~1.C"},
      {".bashrc", "BASHRC~1"},
      {"noext", "NOEXT"},
      {"trailing.", "TRAILI~1"},
      {"x+y=z.txt", "X_Y_Z~1.TXT"},
      {"bad\xff.mdx", "BAD_~1.MDX"},        // not UTF-8
      {"\xF0\x9F\x98\x80.mdx", "_~1.MDX"},  // no Shift-JIS for it
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.mdx", "\x93\xFA\x96\x7B\x8C\xEA.MDX"},  // 日本語
      {"\xE3\x83\x84.mdx", "\x83\x63.MDX"},  // ツ: trail byte 63h stays
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\xAD\x8C.mdx",  // 日本語の歌
       "\x93\xFA\x96\x7B\x8C\xEA~1.MDX"},
  };
  SjisConverter conv;
  for (const auto& c : cases) {
    // Each host name is a list of its own, so nothing can collide and an alias number is 1 in
    // every case.
    std::vector<std::string> names = AssignShortNames(conv, {c.host});
    EXPECT_EQ(names[0], c.dos) << c.host;
  }
}

TEST(ShortNameTest, CollidingNamesGetDistinctAliasesInHostNameOrder) {
  SjisConverter conv;
  std::vector<std::string> hosts = {"SONG.MDX", "Song.mdx", "song.mdx"};
  EXPECT_EQ(AssignShortNames(conv, hosts),
            (std::vector<std::string>{"SONG.MDX", "SONG~1.MDX", "SONG~2.MDX"}));

  // An alias never takes the place of a real name that fits, wherever it sorts.
  hosts = {"long name.mdx", "LONGNA~1.MDX"};
  EXPECT_EQ(AssignShortNames(conv, hosts),
            (std::vector<std::string>{"LONGNA~2.MDX", "LONGNA~1.MDX"}));

  // From the tenth alias on the base gives up a character to the longer tail.
  hosts.clear();
  // Three-digit numbers keep host name order equal to loop order, so names[i] holds alias i + 1.
  // The eight characters include the tail: LONGNA~9 has six of the base, LONGN~10 only five.
  for (int i = 0; i < 11; ++i) hosts.push_back("long name " + std::to_string(100 + i) + ".mdx");
  std::vector<std::string> names = AssignShortNames(conv, hosts);
  EXPECT_EQ(names[8], "LONGNA~9.MDX");
  EXPECT_EQ(names[9], "LONGN~10.MDX");
  EXPECT_EQ(names[10], "LONGN~11.MDX");
}

TEST(ShortNameTest, ValidDosNamesAreRecognised) {
  EXPECT_TRUE(IsShortName("A.B"));
  EXPECT_TRUE(IsShortName("12345678.123"));
  EXPECT_TRUE(IsShortName("ZADO.MDV"));
  EXPECT_TRUE(IsShortName("\x95\x5C.MDX"));  // 表: trail byte 5Ch is not a separator
  EXPECT_FALSE(IsShortName("123456789"));
  EXPECT_FALSE(IsShortName("A.1234"));
  EXPECT_FALSE(IsShortName("A B"));
  EXPECT_FALSE(IsShortName("A.B.C"));
  EXPECT_FALSE(IsShortName("."));
  EXPECT_FALSE(IsShortName(""));
  EXPECT_FALSE(IsShortName("\x95"));  // a lead byte alone
}

// Name and extension are compared as two fields, and a missing extension counts as blank. That is
// why "*.*" matches SONG, while "*" alone asks for a blank extension and rejects SONG.MDX.
TEST(ShortNameTest, PatternsMatchFieldByFieldAsDosDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"SONG.MDX", "*.MDX", true},
      {"SONG.MDV", "*.MDX", false},
      {"SONG", "*.MDX", false},
      {"SONG.MDX", "*.*", true},
      {"SONG", "*.*", true},
      {".", "*.*", true},
      {"..", "*.*", true},
      {".", "*.MDX", false},
      {"SONG.MDX", "S?NG.*", true},
      {"SANG.MDX", "S?NG.*", true},
      {"SONG.MDX", "SO*.M*", true},
      {"SONG.MDX", "SONG.MD", false},
      {"ZADO.MDV", "ZADO.MDV", true},
      {"SONG", "*", true},
      {"SONG.MDX", "*", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(DriveListTest, ParsesLettersAndPathsSkippingMalformedEntries) {
  using List = std::vector<std::pair<char, std::string>>;
  EXPECT_EQ(ParseDriveList("B=/media/usb,C=/srv/mdx"),
            (List{{'B', "/media/usb"}, {'C', "/srv/mdx"}}));
  EXPECT_EQ(ParseDriveList("a=/x"), (List{{'A', "/x"}}));
  EXPECT_EQ(ParseDriveList("B=/one,B=/two"), (List{{'B', "/two"}}));
  // In order, the skipped entries lack a path, lack a letter, have a digit for a letter, lack the
  // equals sign, and are empty. The valid entry after them must still be read.
  EXPECT_EQ(ParseDriveList("B=,=/x,7=/y,C/z,,D=/d"), (List{{'D', "/d"}}));
  EXPECT_EQ(ParseDriveList(""), List{});
}

}  // namespace
}  // namespace zovi::machine::dos
