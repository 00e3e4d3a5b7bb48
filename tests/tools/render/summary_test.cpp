// What a batch says at its end: nothing made and no table when no song can be rendered, the
// counts of songs given, written and failed, the length of what was written, 80 columns.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <sstream>

#include "batch.h"
#include "captured_run.h"
#include "support/mdx_builder.h"
#include "support/temp_folder.h"
#include "table_text.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

// Run plans and renders a batch as WAV and keeps what it printed: `table` holds the standard
// output and `errors` the error text, both of the latest run only.
class SummaryTest : public ::testing::Test {
 protected:
  static void Song(const fs::path& path) {
    testing::MdxSong song;
    song.tracks[0] = {0x86, 0x1F, 0x88, 0x1F, 0xF1, 0x00};
    std::ofstream(path, std::ios::binary) << testing::BuildMdx(song);
  }
  int Run(const std::vector<std::string>& inputs, const fs::path& out) {
    const CapturedRun run =
        Captured([&] { return RunBatch(PlanBatch(inputs, out, "wav"), RenderOptions{}, 2); });
    table = run.out;
    errors = run.errors;
    return run.status;
  }
  // getline drops the line ends, so a final newline adds no empty line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  const testing::TempFolder folder{"zovi-summary"};
  const fs::path root = folder.path();
  std::string table, errors;
};

TEST_F(SummaryTest, NoSongToRenderMakesNoFolderAndPrintsOnlyTheError) {
  fs::create_directories(root / "empty");
  std::ofstream(root / "text.MDX") << "not a song";
  struct Case {
    std::string input, error;
  } cases[] = {
      {(root / "nonexist.MDX").string(),
       "cannot read " + (root / "nonexist.MDX").string() + ": No such file or directory"},
      {(root / "empty").string(), (root / "empty").string() + " holds no MDX song"},
      {(root / "text.MDX").string(),
       (root / "text.MDX").string() + ": not an MDX song (no title terminator)"},
  };
  for (const Case& c : cases) {
    // Joining "" ends the path in a separator, so it names a folder. It must not exist after any
    // of the runs, and since the cases share it, one that made it would fail the later ones too.
    EXPECT_EQ(Run({c.input}, root / "newdir" / ""), kExitSongRefused) << c.input;
    EXPECT_EQ(errors, "zovi-render: " + c.error + "\n");
    EXPECT_EQ(table, "") << c.input;
    EXPECT_FALSE(fs::exists(root / "newdir")) << c.input;
  }
}

TEST_F(SummaryTest, RefusedSongsCountAsFailed) {
  Song(root / "A.MDX");
  // The song given twice would be written twice to the same A.wav, so one is written and the other
  // counts as failed. In the second run the failure is a file that does not exist.
  EXPECT_EQ(Run({(root / "A.MDX").string(), (root / "A.MDX").string()}, root / "out"),
            kExitSongRefused);
  // The leading newline ties the match to the start of a line.
  EXPECT_NE(table.find("\n2 songs, 1 written, 1 failed, "), std::string::npos) << table;
  EXPECT_EQ(Run({(root / "A.MDX").string(), (root / "gone.MDX").string()}, root / "out"),
            kExitSongRefused);
  EXPECT_NE(table.find("\n2 songs, 1 written, 1 failed, "), std::string::npos) << table;
  EXPECT_TRUE(fs::exists(root / "out" / "A.wav"));
}

TEST_F(SummaryTest, TheLengthIsTheWrittenFilesWithItsRelease) {
  Song(root / "A.MDX");
  // Rendered once directly to learn the exact length, which the batch's table is then held to.
  const RenderResult r = RenderSong({root / "A.MDX", root / "A.wav", {}}, RenderOptions{});
  ASSERT_EQ(r.status, kExitDone) << r.error;
  SF_INFO info{};
  SNDFILE* f = sf_open((root / "A.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  EXPECT_DOUBLE_EQ(r.seconds, double(info.frames) / info.samplerate);
  // lengthSamples counts at 62500 a second up to the song's end; the file goes on while the last
  // note dies away.
  EXPECT_GT(r.seconds, double(r.lengthSamples) / 62500 + 0.2) << "the release is in the file";

  EXPECT_EQ(Run({(root / "A.MDX").string()}, root / "out"), kExitDone);
  char length[32];
  // Built with the width and rounding expected in the table: 2.5 becomes four spaces and "2.5",
  // with a space on either side and the unit after.
  std::snprintf(length, sizeof length, " %7.1f s ", r.seconds);
  EXPECT_NE(table.find(length), std::string::npos) << length << "\n" << table;
}

TEST_F(SummaryTest, TheTableFitsInEightyColumnsKeepingTheEndsOfLongNames) {
  // Hides the fixture's `folder`; `root` still points into the temporary one.
  const fs::path folder =
      root / "a folder with a long name" / "ゲーム音楽のとても長いフォルダの名前";
  fs::create_directories(folder);
  Song(folder / "A_SONG_WITH_A_NAME_LONGER_THAN_THE_COLUMN.MDX");
  Song(folder / "B.MDX");
  EXPECT_EQ(Run({folder.string()}, root / "out"), kExitDone);
  // Measured in columns, not bytes: a kana takes three bytes of UTF-8 but two columns.
  for (const std::string& line : Lines(table)) EXPECT_LE(ColumnWidth(line), 80u) << line;
  EXPECT_NE(table.find("…"), std::string::npos) << table;
  // Names are cut at the front, so the end that tells songs apart stays, with a space before the
  // next column.
  EXPECT_NE(table.find("_COLUMN.MDX "), std::string::npos) << table;
  EXPECT_NE(table.find("/B.MDX "), std::string::npos) << table;
}

// 曲/朝の散歩.MDX is 15 columns wide. In 12, the ellipsis and の散歩.MDX take 1 + 10 = 11; 朝 would need
// two more, so a space fills the last column. In 13 it just fits.
TEST(TableText, WideCharactersTakeTwoColumnsAndLongTextKeepsItsEnd) {
  struct Case {
    std::string text;
    size_t width;
    std::string fitted;
  } cases[] = {
      {"song", 6, "song  "},
      {"song", 4, "song"},
      {"folder/SONG.MDX", 10, "…/SONG.MDX"},  // a cut text says so
      {"folder/SONG.MDX", 9, "…SONG.MDX"},
      {"曲/朝の散歩.MDX", 12, "…の散歩.MDX "},  // a wide character is not split
      {"曲/朝の散歩.MDX", 13, "…朝の散歩.MDX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitColumn(c.text, c.width), c.fitted) << c.text << " in " << c.width;
    EXPECT_EQ(ColumnWidth(FitColumn(c.text, c.width)), c.width) << c.text;
  }
  // Three full-width letters take 6 columns, the space and the plain letters 4.
  EXPECT_EQ(ColumnWidth("ｂｏｍ bom"), 10u);
}

}  // namespace
}  // namespace zovi::tools
