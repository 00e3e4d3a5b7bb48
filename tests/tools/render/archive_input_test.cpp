// Archives as zovi-render's inputs: every song inside rendered as from the same files
// unpacked, to a folder named after the archive; banks beside the song inside it, then
// $DOR; members moved out of paths that leave the tree said one line each; --list.
#include "archive_input.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "batch.h"
#include "captured_run.h"
#include "song_list.h"
#include "support/archive_maker.h"
#include "support/mdx_builder.h"
#include "support/pdx_builder.h"
#include "support/temp_folder.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;
using zovi::testing::ArchiveFile;

// Shared ground for the archive tests: a fresh temporary root, builders for songs and banks, and
// runners that keep what was printed. Render and List both overwrite `table` and `errors`, so a
// test has to check one run's text before it starts the next.
class ArchiveInputTest : public ::testing::Test {
 protected:
  // DOR is a place banks are looked for, so a value in the caller's environment could supply a
  // bank that a test expects to be missing. Clearing it afterwards too keeps a test's own setting
  // from reaching the next one in the same process.
  void SetUp() override { unsetenv("DOR"); }
  void TearDown() override { unsetenv("DOR"); }

  // A song playing an FM note and PCM sample `n` of the bank `pdx`.
  static std::string Song(const std::string& title, const std::string& pdx, int n) {
    testing::MdxSong song;
    song.title = title;
    song.pdx = pdx;
    song.tracks[0] = {0x86, 0x1F, 0x88, 0x1F, 0xF1, 0x00};
    // Two samples are asked for, n and n + 1. With n = 2 the bytes are 0x82 and 0x83, which is why
    // the bank made for that song in Unpacked holds entries 2 and 3.
    song.tracks[8] = {uint8_t(0x80 + n), 0x3F, uint8_t(0x80 + n + 1), 0x3F, 0xF1, 0x00};
    return testing::BuildMdx(song);
  }
  void Write(const fs::path& at, const std::string& bytes) {
    // An ofstream does not create folders, so the parents are made first. The temporary stream
    // closes at the end of its statement, so the bytes are in the file before an archiver or a
    // render reads it.
    fs::create_directories(at.parent_path());
    std::ofstream(at, std::ios::binary) << bytes;
  }
  // The songs and banks every archive of these tests holds, as files under `dir`.
  void Unpacked(const fs::path& dir) {
    // The songs' bank names differ from the file names on purpose: "bank" has to find BANK.PDX
    // without an extension and in another case, and "deep.pdx" has to find Deep.Pdx in the
    // subfolder.
    Write(dir / "ONE.MDX", Song("One", "bank", 0));
    Write(dir / "BANK.PDX", testing::BuildPdx({{0, 3000}, {1, 2000}}));
    Write(dir / "sub" / "TWO.MDX", Song("Two", "deep.pdx", 2));
    Write(dir / "sub" / "Deep.Pdx", testing::BuildPdx({{2, 1500}, {3, 2500}}));
  }
  int Render(const std::vector<std::string>& inputs, const fs::path& out) {
    // Plans and runs in one call, with two jobs and WAV output that Samples can read back. The
    // exit status is returned, and the text goes to the members for the caller's checks.
    const CapturedRun run =
        Captured([&] { return RunBatch(PlanBatch(inputs, out, "wav"), RenderOptions{}, 2); });
    table = run.out;
    errors = run.errors;
    return run.status;
  }
  int List(const std::vector<std::string>& inputs) {
    // The output folder is empty because a listing writes no sound. The plan is otherwise made as
    // for a render, so both take their songs from the same inputs.
    const CapturedRun run =
        Captured([&] { return ListSongs(PlanBatch(inputs, "", "flac"), RenderOptions{}); });
    table = run.out;
    errors = run.errors;
    return run.status;
  }
  // Gives the samples of all channels interleaved, or an empty vector when the file cannot be
  // opened, so callers must check for empty before comparing two results.
  static std::vector<short> Samples(const fs::path& p) {
    // libsndfile wants the format field zero when it opens a file for reading, hence the value
    // initialisation.
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return {};
    // sf_read_short counts single samples, not frames, so the buffer is frames times channels: 100
    // stereo frames need 200 shorts.
    std::vector<short> s(size_t(info.frames * info.channels));
    sf_read_short(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
    return s;
  }
  static std::string Album(const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    // A missing file gives a text of its own, so a failed check can be told from a file that has
    // no album tag, which gives an empty string.
    if (!f) return "(no file)";
    const char* s = sf_get_string(f, SF_STR_ALBUM);
    // The string returned by libsndfile belongs to the open file, so it is copied before sf_close.
    std::string album = s ? s : "";
    sf_close(f);
    return album;
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    // Only text ended by a newline counts as a line: "a\nb\n" gives a and b, while "a\nb" gives a
    // alone. Empty lines are kept.
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }

  const zovi::testing::TempFolder folder{"zovi-archive"};
  // Initialised from `folder`, so it has to stay declared after it.
  const fs::path root = folder.path();
  std::string table, errors;
};

struct Archiver {
  const char* name;
  const char* command;  // run in the unpacked folder, the archive's path after it
};

// Runs the same test body once for each archiver, on top of the fixture's helpers.
class ArchiverRenderTest : public ArchiveInputTest,
                           public ::testing::WithParamInterface<Archiver> {};

TEST_P(ArchiverRenderTest, ArchiveRendersSampleForSampleAsItsSongsUnpacked) {
  const Archiver& a = GetParam();
  Unpacked(root / "src");
  const fs::path arc = root / a.name;
  // The archiver runs inside src, so the members get relative names such as sub/TWO.MDX. The
  // output folders checked below depend on those names. A command that fails ends the test here.
  ASSERT_TRUE(zovi::testing::RunIn((root / "src").string(), std::string(a.command) + " '" +
                                                                arc.string() +
                                                                "' ONE.MDX "
                                                                "BANK.PDX sub"))
      << a.command;
  ASSERT_EQ(Render({arc.string()}, root / "out"), 0) << errors;
  // A folder input does not take in its subfolders, so sub is given as an input of its own. Both
  // folders' songs then land directly in plain, which is why TWO.wav has no sub/ there while the
  // archive's copy keeps it.
  ASSERT_EQ(Render({(root / "src").string(), (root / "src" / "sub").string()}, root / "plain"), 0)
      << errors;

  // stem() takes off one extension only: SET.LZH gives SET, but SET.TAR.GZ gives SET.TAR, which
  // needs the second step.
  const std::string folder =
      fs::path(a.name).stem().string() == "SET.TAR" ? "SET" : fs::path(a.name).stem().string();
  for (const auto& [inside, plain] :
       {std::pair{"ONE.wav", "ONE.wav"}, std::pair{"sub/TWO.wav", "TWO.wav"}}) {
    const fs::path got = root / "out" / folder / inside;
    const std::vector<short> samples = Samples(got);
    // Samples gives an empty vector for an unreadable file, so without this check two missing
    // outputs would compare as equal.
    ASSERT_FALSE(samples.empty()) << got;
    EXPECT_EQ(samples, Samples(root / "plain" / plain)) << got;
    // Two silent renders would also be equal, so at least one sample must differ from zero.
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](short s) { return s != 0; }));
    // The album is the archive's name for the song in sub as well, not the name of its inner
    // folder.
    EXPECT_EQ(Album(got), folder);
  }
  EXPECT_EQ(table.find("?"), table.find("?: PDX bank missing")) << "every bank found\n" << table;
}

INSTANTIATE_TEST_SUITE_P(EveryArchiver, ArchiverRenderTest,
                         ::testing::Values(Archiver{"SET.LZH", "lha aq"},
                                           Archiver{"SET.ZIP", "zip -qr"},
                                           Archiver{"SET.7Z", "7z a -bd"},
                                           Archiver{"SET.TAR", "tar cf"},
                                           Archiver{"SET.TAR.GZ", "tar czf"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so SET.TAR.GZ becomes SET_TAR_GZ.
                           std::replace(n.begin(), n.end(), '.', '_');
                           return n;
                         });

// Covers four lookups: A finds its bank beside it despite the different case, C finds one through
// DOR, D finds none, and far/B does not get the bank at the archive's root because that is not its
// own folder.
TEST_F(ArchiveInputTest, BankIsLookedForBesideTheSongInsideTheArchiveThenInDor) {
  const std::string bank = testing::BuildPdx({{0, 3000}, {1, 3000}});
  Write(root / "BANKS.ZIP", zovi::testing::StoredZip({{"A.MDX", Song("A", "Lower", 0)},
                                                      {"lower.pdx", bank},
                                                      {"far/B.MDX", Song("B", "lower", 0)},
                                                      {"C.MDX", Song("C", "INDOR", 0)},
                                                      {"D.MDX", Song("D", "NOWHERE", 0)}},
                                                     false));
  Write(root / "dor" / "INDOR.PDX", bank);
  setenv("DOR", (root / "dor").c_str(), 1);
  // A bank that is not found is noted in the list but does not change the exit status.
  EXPECT_EQ(List({(root / "BANKS.ZIP").string()}), 0) << errors;
  const std::string at = (root / "BANKS.ZIP").string() + "/";
  // far/B.MDX is stored before C and D but listed after them, so the lines do not follow the order
  // of the members in the archive.
  EXPECT_EQ(Lines(table), (std::vector<std::string>{
                              at + "A.MDX\tA\tLower\t1.8 s",
                              at + "C.MDX\tC\tINDOR\t1.8 s",
                              at + "D.MDX\tD\tNOWHERE (not found)\t1.8 s",
                              at + "far/B.MDX\tB\tlower (not found)\t1.8 s",
                          }));
}

TEST_F(ArchiveInputTest, ListGivesOneLineASongForFoldersAndArchivesAlike) {
  Unpacked(root / "src");
  // The title holds Shift-JIS bytes and a second line. The list must show the first line only, as
  // UTF-8, and a dash for the empty bank name.
  Write(root / "src" / "NOBANK.MDX", Song("\x8B\xC8\r\nsecond line", "", 0));  // 曲
  Write(root / "src" / "LOST.MDX", Song("Lost", "gone", 0));
  Write(root / "src" / "BROKEN.MDX", "not a song");
  // The members are named one by one, so the three extra songs written above stay out of the
  // archive and are expected under src alone.
  ASSERT_TRUE(
      zovi::testing::RunIn((root / "src").string(),
                           "lha aq '" + (root / "SET.LZH").string() + "' ONE.MDX BANK.PDX sub"));
  // The 2 comes from BROKEN.MDX, since a missing bank leaves the status at 0. The broken song gets
  // a line in the errors and none in the table, and the other songs are still listed.
  EXPECT_EQ(List({(root / "src").string(), (root / "SET.LZH").string()}), 2);
  const std::string src = (root / "src").string() + "/", arc = (root / "SET.LZH").string() + "/";
  EXPECT_EQ(Lines(table), (std::vector<std::string>{
                              src + "LOST.MDX\tLost\tgone (not found)\t1.8 s",
                              src + "NOBANK.MDX\t曲\t-\t1.8 s",
                              src + "ONE.MDX\tOne\tbank\t1.8 s",
                              arc + "ONE.MDX\tOne\tbank\t1.8 s",
                              arc + "sub/TWO.MDX\tTwo\tdeep.pdx\t1.8 s",
                          }));
  EXPECT_NE(errors.find(src + "BROKEN.MDX: not an MDX song ("), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(root / "out")) << "nothing rendered";
}

TEST_F(ArchiveInputTest, MembersLeadingOutOfTheTreeAreRenderedInsideAndSaidOneLineEach) {
  Write(root / "EVIL.TAR", zovi::testing::PlainTar({{"../../UP.MDX", Song("Up", "", 0)},
                                                    {"/abs/ABS.MDX", Song("Abs", "", 0)},
                                                    {"ok/IN.MDX", Song("In", "", 0)}}));
  // The output lies two levels down so that an escape would show: out/deep/EVIL/../../UP.wav is
  // out/UP.wav, still under root, where the walk below would find it. The status stays 0 because a
  // moved member is still rendered.
  EXPECT_EQ(Render({(root / "EVIL.TAR").string()}, root / "out" / "deep"), 0) << errors;
  const std::string at = "zovi-render: " + (root / "EVIL.TAR").string() + ": the member ";
  std::vector<std::string> said;
  for (const std::string& line : Lines(errors))
    if (line.find("leads out") != std::string::npos) said.push_back(line);
  EXPECT_EQ(said, (std::vector<std::string>{
                      at + "\"../../UP.MDX\" leads out of the archive: taken as UP.MDX",
                      at + "\"/abs/ABS.MDX\" leads out of the archive: taken as ABS.MDX"}));
  // Lists every regular file under root, so a file written in the wrong place fails the test just
  // as a missing one does. The walk has no set order, hence the sort.
  std::vector<std::string> written;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) written.push_back(fs::relative(e.path(), root).string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"EVIL.TAR", "out/deep/EVIL/ABS.wav",
                                               "out/deep/EVIL/UP.wav", "out/deep/EVIL/ok/IN.wav"}));
}

TEST_F(ArchiveInputTest, DamagedMemberFailsAloneAndAFileNotAnArchiveStaysASong) {
  const std::string good = Song("Good", "", 0), bad = Song("Bad", "", 0);
  std::string lzh = zovi::testing::StoredLzh({{"BAD.MDX", bad}, {"GOOD.MDX", good}});
  // The member is stored uncompressed, so its bytes can be found in the archive as they are.
  // Flipping one bit keeps the length, so GOOD.MDX after it stays readable and only the checksum
  // of BAD.MDX fails.
  lzh[lzh.find(bad) + 40] ^= 1;
  Write(root / "CRC.LZH", lzh);
  Write(root / "FAKE.ZIP", good);  // a song under an archive's name
  EXPECT_EQ(Render({(root / "CRC.LZH").string(), (root / "FAKE.ZIP").string()}, root / "out"), 2);
  EXPECT_NE(
      errors.find("cannot read " + (root / "CRC.LZH" / "BAD.MDX").string() + ": archive damaged"),
      std::string::npos)
      << errors;
  EXPECT_TRUE(fs::exists(root / "out" / "CRC" / "GOOD.wav"));
  EXPECT_FALSE(fs::exists(root / "out" / "CRC" / "BAD.wav"));
  // Taken as a plain song, FAKE.ZIP renders straight into the output folder, with no folder named
  // after it as CRC has.
  EXPECT_TRUE(fs::exists(root / "out" / "FAKE.wav"));
  EXPECT_FALSE(IsArchiveFile(root / "FAKE.ZIP"));
  EXPECT_TRUE(IsArchiveFile(root / "CRC.LZH"));
}

TEST_F(ArchiveInputTest, ArchiveCutShortIsSaidAndTheSongsBeforeTheCutRender) {
  const std::string song = Song("Good", "", 0);
  const std::string lzh = zovi::testing::StoredLzh({{"GOOD.MDX", song}, {"CUT.MDX", song}});
  // The 40 bytes taken off the end reach into the data of CUT.MDX. Two messages are expected: one
  // for the archive as a whole and one for that member.
  Write(root / "CUT.LZH", lzh.substr(0, lzh.size() - 40));
  EXPECT_EQ(Render({(root / "CUT.LZH").string()}, root / "out"), 2) << errors;
  EXPECT_NE(errors.find("zovi-render: " + (root / "CUT.LZH").string() +
                        ": damaged or cut short: only the members before the damage are read"),
            std::string::npos)
      << errors;
  // Its header was whole, its data are not.
  EXPECT_NE(
      errors.find("cannot read " + (root / "CUT.LZH" / "CUT.MDX").string() + ": archive damaged"),
      std::string::npos)
      << errors;
  EXPECT_TRUE(fs::exists(root / "out" / "CUT" / "GOOD.wav"));
  EXPECT_FALSE(fs::exists(root / "out" / "CUT" / "CUT.wav"));
}

TEST_F(ArchiveInputTest, ArchiveNameWithoutItsExtensionsNamesTheFolderInsideTheOutput) {
  // In the last two cases, taking the extensions off would leave ".." and ".", which name the
  // parent and the output folder itself, so the whole file name is kept.
  struct Case {
    const char* file;
    const char* name;
  } cases[] = {{"SET.LZH", "SET"},      {"set.tar.gz", "set"},  {"a.b.zip", "a.b"},
               {"MUSIC.TGZ", "MUSIC"},  {"plain.tar", "plain"}, {"...zip", "...zip"},
               {"..tar.gz", "..tar.gz"}};
  for (const Case& c : cases) {
    Write(root / c.file, zovi::testing::PlainTar({{"A.MDX", "x"}}));
    // Every name but plain.tar is rewritten as a ZIP, even set.tar.gz and MUSIC.TGZ. Open must
    // still accept them, so the name is tested apart from the format of the content.
    if (fs::path(c.file).extension() != ".tar")
      Write(root / c.file, zovi::testing::StoredZip({{"A.MDX", "x"}}, false));
    const auto arc = ArchiveInput::Open(root / c.file);
    // Stops before the dereference below if the file was not opened as an archive.
    ASSERT_TRUE(arc) << c.file;
    EXPECT_EQ(arc->Name(), c.name) << c.file;
  }
}

}  // namespace
}  // namespace zovi::tools
