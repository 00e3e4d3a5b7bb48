/*
 * Checks how song titles in Shift-JIS and names from the host become clean UTF-8 tags, and how
 * TagsFor puts title, album and comment together.
 */
#include "tags.h"

#include <gtest/gtest.h>

namespace zovi::tools {
namespace {

TEST(TagsTest, TheTitleIsTheFirstLineOfTheMdxTitleInUtf8WithoutControls) {
  struct Case {
    std::string sjis, utf8;
  };
  // Blanks are trimmed at the ends but kept inside. With the lone lead byte, dropping it leaves
  // "bad ", whose blank then goes too.
  for (const Case& c : std::vector<Case>{
           {"Side Step", "Side Step"},
           {"\x92\xA9\x82\xCC\x8E\x55\x95\xE0  (demo)", "朝の散歩  (demo)"},
           {"  First line \r\nsecond line", "First line"},
           {"\x1B[32mGreen\x1B[m title", "Green title"},  // the PC-98's colour escapes
           {"Tab\there\x07", "Tabhere"},
           {"\xB6\xC0\xB6\xC5 C:\\", "ｶﾀｶﾅ C:¥"},  // half-width kana; 5Ch is the yen sign
           {"bad \x81", "bad"},                    // a lead byte without its trail
           {"\x1A after the end", ""},
       }) {
    EXPECT_EQ(TitleLine(c.sjis), c.utf8) << c.sjis;
  }
}

TEST(TagsTest, HostNamesKeepOnlyValidUtf8WithoutControls) {
  EXPECT_EQ(CleanUtf8("ゲーム音楽"), "ゲーム音楽");
  EXPECT_EQ(CleanUtf8("Tab\tand\x7F DEL"), "Taband DEL");
  // Only the broken bytes go: C3 lacks its continuation, but the "(" after it stays, and E2 82 is
  // a three-byte sequence cut short.
  EXPECT_EQ(CleanUtf8("bad \xC3(\xE2\x82 end"), "bad ( end");
  // ED A0 80 would encode the surrogate D800, and C0 AF is a two-byte form of "/"; UTF-8 allows
  // neither.
  EXPECT_EQ(CleanUtf8("\xED\xA0\x80surrogate \xC0\xAFoverlong"), "surrogate overlong");
}

TEST(TagsTest, AlbumIsTheFolderAndTheCommentNamesThePdx) {
  // The "." in the path must not be taken for the folder's name.
  Tags t = TagsFor("/music/Game Music/./OPENING.MDX", "Opening\r\n", "van_a", true);
  EXPECT_EQ(t.title, "Opening");
  EXPECT_EQ(t.album, "Game Music");
  EXPECT_EQ(t.comment, "PDX: van_a");
  EXPECT_EQ(TagsFor("/music/X/A.MDX", "A", "van_a", false).comment, "PDX: van_a (not found)");
  // Without a PDX name the comment stays empty, even though the bank is reported as not found.
  EXPECT_EQ(TagsFor("/music/X/A.MDX", "A", "", false).comment, "");
}

}  // namespace
}  // namespace zovi::tools
