// What zovi-render writes and where: never over a file it reads, never through a name
// planted beside the output, nothing part-written left, every failed write said.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "batch.h"
#include "captured_run.h"
#include "render_song.h"
#include "support/mdx_builder.h"
#include "support/temp_folder.h"

namespace zovi::tools {
namespace {

namespace fs = std::filesystem;

// Every test works at the top of one temporary root, so a listing of that folder shows each file a
// render has left, wanted or not.
class OutputsTest : public ::testing::Test {
 protected:
  void Song(const fs::path& path, const std::string& pdx = "") {
    testing::MdxSong song;
    song.pdx = pdx;
    song.tracks[0] = {0x86, 0x1F, 0x88, 0x1F, 0xF1, 0x00};
    std::ofstream(path, std::ios::binary) << testing::BuildMdx(song);
  }
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Hidden entries are included, so a leftover whose name starts with a dot shows up. Directory
  // order is unspecified, hence the sort, which lets tests compare whole lists.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  const testing::TempFolder folder{"zovi-outputs"};
  const fs::path root = folder.path();
};

TEST_F(OutputsTest, TheKeyLogIsNeverAnInputAndAFailedWriteIsSaid) {
  // Writes both inputs afresh. It is called before every case so that one case's damage cannot
  // carry over to the next.
  auto inputs = [this] {
    Song(root / "tune.mdx", "bank");
    Write(root / "bank.pdx", std::string(800, '\0'));
  };
  inputs();
  // The reference contents, which must be unchanged after each refused or failed render.
  const std::string song = Read(root / "tune.mdx"), bank = Read(root / "bank.pdx");
  // An empty `out` asks for no sound file. bank.pdx counts as an input because the song names it,
  // and the "." in the third case spells the same file differently, so comparing the paths as text
  // would miss it. /dev/full can be opened but fails every write for lack of space, which tests a
  // failure after the opening.
  struct Case {
    fs::path out;
    std::string keylog, error;
  } cases[] = {
      {{},
       root / "tune.mdx",
       (root / "tune.mdx").string() + " is an input: it is not written over"},
      {{},
       root / "bank.pdx",
       (root / "bank.pdx").string() + " is an input: it is not written over"},
      {root / "o.wav", (root / "." / "o.wav").string(),
       (root / "." / "o.wav").string() + " is the sound output: it cannot be the key log too"},
      {root / "o.wav", "/dev/full", "cannot write /dev/full: No space left on device"},
      {{},
       (root / "none" / "k.csv").string(),
       "cannot write " + (root / "none" / "k.csv").string() + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    inputs();
    RenderResult r = RenderSong({root / "tune.mdx", c.out, c.keylog}, RenderOptions{});
    EXPECT_EQ(r.status, kExitNotWritten) << c.keylog;
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(Read(root / "tune.mdx"), song);
    EXPECT_EQ(Read(root / "bank.pdx"), bank);
    // In the /dev/full case the sound output itself was possible, but o.wav must not appear
    // either: a key log that fails leaves no sound file behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"bank.pdx", "tune.mdx"})) << c.keylog;
  }

  // A key log already there is replaced by a whole one, nothing left beside it.
  inputs();
  Write(root / "keys.csv", "an old log");
  RenderResult r = RenderSong({root / "tune.mdx", {}, (root / "keys.csv").string()}, {});
  EXPECT_EQ(r.status, kExitDone) << r.error;
  // rfind with position 0 tests the start of the text only, so the header has to be the file's
  // first line and nothing of the old log may come before it.
  EXPECT_EQ(Read(root / "keys.csv").rfind("tick,t_ms,kind,ch,kc,kf\n", 0), 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bank.pdx", "keys.csv", "tune.mdx"}));
}

TEST_F(OutputsTest, ALinkPlantedBesideTheOutputIsNotWrittenThrough) {
  Song(root / "tune.mdx");
  Write(root / "victim", "not to be touched");
  // The names a part-written file could be given from the process id and a counter.
  for (int n = 0; n < 1000; ++n)
    fs::create_symlink(root / "victim", root / (".tune." + std::to_string(getpid()) + "-" +
                                                std::to_string(n) + ".flac"));
  // The umask belongs to the whole process, so it is put back right after the render. With 027 a
  // new file's usual 0666 becomes 0640, the mode checked below. A temporary file kept at 0600
  // would fail that check.
  const mode_t mask = ::umask(027);
  RenderResult r = RenderSong({root / "tune.mdx", root / "tune.flac", {}}, RenderOptions{});
  ::umask(mask);
  EXPECT_EQ(r.status, kExitDone) << r.error;
  EXPECT_EQ(Read(root / "victim"), "not to be touched");
  struct stat st {};
  // lstat does not follow links, so an output that is itself a link is seen as one and fails the
  // check for a regular file.
  ASSERT_EQ(::lstat((root / "tune.flac").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the mode of a new file under the umask";
  // A FLAC stream starts with these four bytes, so this shows that real output replaced the name.
  EXPECT_EQ(Read(root / "tune.flac").substr(0, 4), "fLaC");
  size_t files = 0;
  // The thousand planted links are not counted, which leaves regular files only.
  for (const auto& e : fs::directory_iterator(root)) files += e.is_symlink() ? 0 : 1;
  EXPECT_EQ(files, 3u) << "song, victim and output; no part-written file left";
}

TEST_F(OutputsTest, AStoppedRenderWritesNothingAndLeavesNothing) {
  Song(root / "tune.mdx");
  Write(root / "tune.wav", "an older render, kept");
  // Already set before the render starts, so the outcome does not depend on timing. The options
  // hold only a pointer, so this variable has to outlive the call.
  const std::atomic<int> stop{2};
  RenderOptions o;
  o.stop = &stop;
  RenderResult r = RenderSong({root / "tune.mdx", root / "tune.wav", (root / "k.csv").string()}, o);
  EXPECT_TRUE(r.interrupted);
  EXPECT_EQ(Read(root / "tune.wav"), "an older render, kept");
  // Neither k.csv nor a part-written file may be there, and the older tune.wav must still hold its
  // text.
  EXPECT_EQ(Names(), (std::vector<std::string>{"tune.mdx", "tune.wav"}));
}

TEST_F(OutputsTest, ABatchOutputThatIsAnotherSongsBankRefusesThatSongFirst) {
  Song(root / "A.MDX", "B.flac");  // A's bank is B's output
  Song(root / "B.MDX");
  Write(root / "B.flac", std::string(800, '\0'));
  // Songs and outputs share the root, so B.MDX would be written to the very file A.MDX reads as
  // its bank. With two jobs, B could finish before A has read it, so the refusal cannot wait for
  // the renders.
  const CapturedRun run = Captured(
      [&] { return RunBatch(PlanBatch({root.string()}, root, "flac"), RenderOptions{}, 2); });
  const int status = run.status;
  const std::string& table = run.out;
  const std::string& errors = run.errors;
  EXPECT_EQ(status, kExitNotWritten);
  // The whole of standard error is compared, so the refusal must be the only line: A.MDX finds its
  // bank and gives no warning.
  EXPECT_EQ(errors, "zovi-render: " + (root / "B.MDX").string() + " refused: its output " +
                        (root / "B.flac").string() + " is the PDX bank of " +
                        (root / "A.MDX").string() + ", which is not written over\n");
  EXPECT_EQ(Read(root / "B.flac"), std::string(800, '\0'));
  // The refused song counts among the failed ones, and A.MDX is still rendered.
  EXPECT_NE(table.find("2 songs, 1 written, 1 failed"), std::string::npos) << table;
  EXPECT_TRUE(fs::exists(root / "A.flac"));
}

TEST_F(OutputsTest, AnOutputFolderThatCannotBeSaysWhatIsThere) {
  Song(root / "tune.mdx");
  Write(root / "afile", "x");
  // The link's target does not exist, so a test that follows links reports nothing there although
  // the name is taken.
  fs::create_symlink(root / "gone", root / "dangling");
  // Joining an empty path adds a trailing slash, so the same file is tried in both spellings, and
  // each message must repeat the path as it was given.
  struct Case {
    fs::path dir;
    std::string error;
  } cases[] = {
      {root / "afile" / "", (root / "afile" / "").string() + " is a file, not a folder"},
      {root / "afile", (root / "afile").string() + " is a file, not a folder"},
      {root / "dangling" / "", (root / "dangling" / "").string() + " is a broken link"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The plan itself accepts these folders as text. The failure is expected from RunBatch, as one
    // line on standard error and the status for output not written.
    const int status = RunBatch(PlanBatch({(root / "tune.mdx").string()}, c.dir, "wav"), {}, 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zovi-render: the output folder " + c.error + "\n");
    EXPECT_EQ(status, kExitNotWritten);
  }
  // The folder must not be created through the broken link either.
  EXPECT_FALSE(fs::exists(root / "gone"));
}

}  // namespace
}  // namespace zovi::tools
