/*
 * Checks the text that leaves the program: names cleaned for tags, lines made printable for a
 * terminal, and the title, album and comment built from a song's path, title and bank name. The
 * first tests call those functions directly; the last renders a FLAC file and reads its title back
 * through libsndfile.
 */
#include "tags.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "render_song.h"
#include "support/mdx_builder.h"
#include "support/temp_folder.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

// The title's colour escapes are left out whole and its tab is a space, as in the window's
// title: the words stay apart.
constexpr const char kEscapeTitle[] = "\x1B[32mGreen\x1B[m\ttitle";

TEST(TagsTest, HostNamesKeepOnlyValidUtf8WithoutControls) {
  EXPECT_EQ(CleanUtf8("ゲーム音楽"), "ゲーム音楽");
  EXPECT_EQ(CleanUtf8("Tab\tand\x7F DEL"), "Taband DEL");
  // C3h lacks its second byte and E2h 82h its third: only the broken bytes go, and the bracket
  // after them stays.
  EXPECT_EQ(CleanUtf8("bad \xC3(\xE2\x82 end"), "bad ( end");
  EXPECT_EQ(CleanUtf8("\xED\xA0\x80surrogate \xC0\xAFoverlong"), "surrogate overlong");
}

TEST(TagsTest, TerminalLinesShowWhatCannotBePrintedAsHex) {
  // 51h is a plain Q, so only 83h turns to hex. C2h 9Bh is valid UTF-8 but a control character, so
  // both bytes do.
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"ゲーム音楽.MDX", "ゲーム音楽.MDX"},
      {"\x1B]0;title\x07\x1B[2J", "\\x1B]0;title\\x07\\x1B[2J"},
      {"C1 \xC2\x9B"
       "2J and DEL \x7F",
       "C1 \\xC2\\x9B"
       "2J and DEL \\x7F"},
      {"Shift-JIS \x83\x51", "Shift-JIS \\x83Q"},
      {"line\nbreak\r", "line\\x0Abreak\\x0D"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.text;
}

TEST(TagsTest, AlbumIsTheFolderAndTheCommentNamesThePdx) {
  // The "." in the path is passed over: the album is the folder's real name.
  Tags t = TagsFor("/music/Game Music/./OPENING.MDX", "Opening\r\n", "van_a", true);
  EXPECT_EQ(t.title, "Opening");
  EXPECT_EQ(TagsFor("/music/X/A.MDX", kEscapeTitle, "", false).title, "Green title");
  EXPECT_EQ(t.album, "Game Music");
  EXPECT_EQ(t.comment, "PDX: van_a");
  EXPECT_EQ(TagsFor("/music/X/A.MDX", "A", "van_a", false).comment, "PDX: van_a (not found)");
  EXPECT_EQ(TagsFor("/music/X/A.MDX", "A", "", false).comment, "");
}

TEST(TagsTest, ARenderedFlacCarriesTheTitleLine) {
  const testing::TempFolder folder("zovi-tags");
  const fs::path& dir = folder.path();
  testing::MdxSong song;
  // Only the first line of the title may reach the tag.
  song.title = std::string(kEscapeTitle) + "\r\nsecond line";
  song.tracks[0] = {0x86, 0x1F, 0xF1, 0x00};
  std::ofstream(dir / "GREEN.MDX", std::ios::binary) << testing::BuildMdx(song);

  RenderResult r = RenderSong({dir / "GREEN.MDX", dir / "GREEN.flac", {}}, RenderOptions{});
  ASSERT_EQ(r.status, 0) << r.error;
  SF_INFO info{};
  SNDFILE* f = sf_open((dir / "GREEN.flac").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
  // The string belongs to the open handle, so it is compared before sf_close.
  const char* title = sf_get_string(f, SF_STR_TITLE);
  EXPECT_STREQ(title ? title : "", "Green title");
  sf_close(f);
}

}  // namespace
}  // namespace zovi::tools
