/*
 * Checks the two stages of a batch: PlanBatch turns songs and folders into jobs, errors and a
 * count of refused songs, and RunBatch renders those jobs and returns one exit status. The fixture
 * writes small songs into a temporary folder, runs a plan with its printed text captured, and
 * reads the results back as bytes or tags. Planning is checked on the plan itself, without
 * rendering, and a few cases call RenderSong directly to see the status and message of a single
 * job.
 */
#include "batch.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "captured_run.h"
#include "support/mdx_builder.h"
#include "support/temp_folder.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

// The folder's name, with its space, also serves as the album expected in the tags. Run replaces
// `table` and `errors` each time, so they describe the latest run only.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root / "Game Music" / "inner"); }

  // A short song whose title is `title`.
  void Song(const fs::path& path, const std::string& title, const std::string& pdx = "") {
    testing::MdxSong song;
    song.title = title;
    song.pdx = pdx;
    song.tracks[0] = {0x86, 0x1F, 0x88, 0x1F, 0xF1, 0x00};
    // The parent folder must exist already, since an ofstream does not create it. A file of the
    // same name is replaced.
    std::ofstream(path, std::ios::binary) << testing::BuildMdx(song);
  }
  // Gives the file's exact bytes, so two renders can be compared whole. A file that cannot be
  // opened reads as an empty string.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Gives title, album and comment in that order. A tag that is not set becomes an empty string so
  // the others keep their places, and a file that cannot be opened gives an empty vector.
  static std::vector<std::string> Tags(const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<std::string> tags;
    for (int kind : {SF_STR_TITLE, SF_STR_ALBUM, SF_STR_COMMENT}) {
      const char* s = sf_get_string(f, kind);
      // Copied here because the text belongs to the open file and is gone after sf_close.
      tags.push_back(s ? s : "");
    }
    sf_close(f);
    return tags;
  }
  int Run(const BatchPlan& plan, int jobs) {
    const CapturedRun run = Captured([&] { return RunBatch(plan, RenderOptions{}, jobs); });
    table = run.out;
    errors = run.errors;
    return run.status;
  }

  const testing::TempFolder folder{"zovi-batch"};
  // Takes its value from `folder`, so the order of these two declarations matters.
  const fs::path root = folder.path();
  std::string table, errors;
};

TEST_F(BatchTest, SongsAndFoldersGiveOneOutputEachNamedAfterTheSong) {
  const fs::path game = root / "Game Music";
  // Written before A.MDX, yet expected after it: the songs of a folder are sorted, while the
  // inputs keep the order they were given in, so single.MDX comes first.
  Song(game / "b.mdx", "B");
  Song(game / "A.MDX", "A");
  Song(game / "inner" / "C.MDX", "C");  // a folder inside: not taken
  std::ofstream(game / "notes.txt") << "x";
  Song(root / "single.MDX", "S");
  Song(root / "inner.mdx", "D");
  BatchPlan plan =
      PlanBatch({(root / "single.MDX").string(), game.string(), (root / "nowhere").string()},
                root / "out", "wav");
  std::vector<std::pair<fs::path, fs::path>> got;
  for (const RenderJob& j : plan.jobs) got.emplace_back(j.song, j.out);
  EXPECT_EQ(got, (std::vector<std::pair<fs::path, fs::path>>{
                     {root / "single.MDX", root / "out" / "single.wav"},
                     {game / "A.MDX", root / "out" / "A.wav"},
                     {game / "b.mdx", root / "out" / "b.wav"}}));
  // An input that does not exist is recorded in the plan and does not stop the others from being
  // planned. It counts as one refused song.
  EXPECT_EQ(plan.errors, std::vector<std::string>{"cannot read " + (root / "nowhere").string() +
                                                  ": No such file or directory"});
  EXPECT_EQ(plan.refusedSongs, 1);

  // The same folder is given twice under two spellings of its path. C.MDX would be written to
  // C.flac both times, so the second is refused, with the first named as the owner of that output.
  BatchPlan twice = PlanBatch({(game / "A.MDX").string(), (root / "inner.mdx").string(),
                               (game / "inner").string(), (root / "Game Music" / "inner").string()},
                              root / "out", "flac");
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_EQ(twice.errors[0], (game / "inner" / "C.MDX").string() + " refused: " +
                                 (root / "out" / "C.flac").string() + " is already the output of " +
                                 (game / "inner" / "C.MDX").string());
  EXPECT_EQ(twice.refusedSongs, 1);
  // With no output folder a job is still planned, but its output path is left empty.
  const BatchPlan measured = PlanBatch({(root / "single.MDX").string()}, {}, "flac");
  ASSERT_EQ(measured.jobs.size(), 1u);
  EXPECT_TRUE(measured.jobs[0].out.empty());
  fs::create_directories(root / "empty");
  const BatchPlan empty = PlanBatch({(root / "empty").string()}, {}, "flac");
  EXPECT_EQ(empty.errors,
            std::vector<std::string>{(root / "empty").string() + " holds no MDX song"});
  // The empty folder is an error, yet the count stays 0, unlike the missing input above.
  EXPECT_EQ(empty.refusedSongs, 0) << "a folder is not a song";
}

TEST_F(BatchTest, RendersInParallelAsInSeriesWithTagsAndTheWorstStatus) {
  const fs::path game = root / "Game Music";
  // Shift-JIS bytes with a second line: the title tag checked below must hold the first line only,
  // converted to UTF-8.
  Song(game / "A.MDX", "\x92\xA9\x82\xCC\x8E\x55\x95\xE0\r\nsecond line");  // 朝の散歩
  Song(game / "B.MDX", "B", "missing");
  Song(game / "C.MDX", "C");
  std::ofstream(game / "BROKEN.MDX") << "not a song";
  fs::create_directories(root / "out1");
  // This text is not a sound file, so the check of the tags of A.flac below fails if it is left in
  // place.
  std::ofstream(root / "out1" / "A.flac") << "an old file, replaced";

  // The 2 is due to BROKEN.MDX. The missing bank of B.MDX gives only a warning and a note in the
  // comment tag, and its song is written.
  EXPECT_EQ(Run(PlanBatch({game.string()}, root / "out1", "flac"), 1), 2);
  EXPECT_NE(errors.find("zovi-render: " + (game / "BROKEN.MDX").string() +
                        ": not an MDX song (no title terminator)\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("warning: " + (game / "B.MDX").string() + ": PDX bank \"missing\""),
            std::string::npos)
      << errors;
  EXPECT_NE(table.find("4 songs, 3 written, 1 failed"), std::string::npos) << table;
  EXPECT_EQ(Tags(root / "out1" / "A.flac"),
            (std::vector<std::string>{"朝の散歩", "Game Music", ""}));
  EXPECT_EQ(Tags(root / "out1" / "B.flac"),
            (std::vector<std::string>{"B", "Game Music", "PDX: missing (not found)"}));
  EXPECT_FALSE(fs::exists(root / "out1" / "BROKEN.flac"));

  // The same folder with four jobs must give the same status and, file by file, the same bytes as
  // with one.
  EXPECT_EQ(Run(PlanBatch({game.string()}, root / "out4", "flac"), 4), 2);
  for (const char* name : {"A.flac", "B.flac", "C.flac"})
    EXPECT_EQ(Read(root / "out4" / name), Read(root / "out1" / name)) << name;
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(root / "out4")) left.push_back(e.path().filename());
  // Three files are A, B and C: the broken song must leave nothing, not even under a temporary
  // name.
  EXPECT_EQ(left.size(), 3u) << "no partial file is left behind";
}

TEST_F(BatchTest, NamesAndWhatASongHoldsReachTheTerminalOnlyAsPrintableText) {
  // A PDX name that would set the terminal's title and clear it, in a song whose file name
  // holds an escape and a byte that is not UTF-8.
  const std::string name = "t\x1B[2J\x83.mdx";
  Song(root / name, "T", "\x1B]0;owned\x07\x1B[2J");
  // C2 9B is valid UTF-8, but it encodes the control character U+009B, which some terminals obey
  // like an escape. Checking for well-formed UTF-8 alone would let it through.
  Song(root / "B\xC2\x9B.MDX", "B\x1B[2J");
  EXPECT_EQ(Run(PlanBatch({root.string()}, root / "out", "wav"), 1), 0);
  for (const std::string* text : {&table, &errors}) {
    EXPECT_TRUE(std::none_of(text->begin(), text->end(), [](char c) {
      // The cast matters where char is signed: a byte such as 0x83 would be negative there and
      // count as below 0x20.
      return uint8_t(c) < 0x20 && c != '\n';
    })) << *text;
    EXPECT_EQ(text->find("\x9B"), std::string::npos) << *text;  // C1 CSI
  }
  // In file names the control bytes are shown as hexadecimal escapes, so the file can still be
  // recognised.
  EXPECT_NE(table.find("t\\x1B[2J\\x83.mdx"), std::string::npos) << table;
  EXPECT_NE(table.find("B\\xC2\\x9B.MDX"), std::string::npos) << table;
  // The bank name consists of terminal sequences only. They are dropped whole, with their text,
  // which leaves nothing between the quotes.
  EXPECT_NE(errors.find(": PDX bank \"\" not found"), std::string::npos) << errors;
}

TEST_F(BatchTest, AnInputIsNeverWrittenOverAndAWriteErrorNamesTheFileOnce) {
  Song(root / "tune.flac", "an MDX song under another extension");
  const std::string before = Read(root / "tune.flac");
  // Song and output are the same path, as happens when a song carries the extension of the output
  // format. The job must be refused before the file is opened for writing, which the comparison of
  // bytes confirms.
  RenderJob onto{root / "tune.flac", root / "tune.flac", {}};
  RenderResult r = RenderSong(onto, RenderOptions{});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.error, (root / "tune.flac").string() + " is an input: it is not written over");
  EXPECT_EQ(Read(root / "tune.flac"), before);

  // RenderSong does not create a missing output folder. The message is compared whole, so a path
  // repeated in it would fail.
  RenderJob nowhere{root / "tune.flac", root / "no-such-folder" / "x.flac", {}};
  r = RenderSong(nowhere, RenderOptions{});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.error, "cannot write " + (root / "no-such-folder" / "x.flac").string() +
                         ": No such file or directory");
  RenderJob missing{root / "none.mdx", {}, {}};
  EXPECT_EQ(RenderSong(missing, RenderOptions{}).error,
            "cannot read " + (root / "none.mdx").string() + ": No such file or directory");
}

}  // namespace
}  // namespace zovi::tools
