// The device table file against the unlucky user: the program killed at any step of a save,
// a disk that is full or takes no more than a few bytes. The records on disk are always the
// old ones or the new ones, whole.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "devices/device_table.h"
#include "devices/devices_fixture.h"
#include "diskerr/critical_error.h"
#include "platform/console.h"
#include "platform/dos.h"

namespace zovi::devices {
namespace {

const Devices kChosen = {1, 0, 2, 0, 0, 0, 0, 3};
const std::string kOldTable = Record("*", {9, 9, 9, 9, 9, 9, 9, 9}) +
                              Record("SONG", {4, 4, 4, 4, 4, 4, 4, 4}) +
                              Record("OTHER", {5, 5, 5, 5, 5, 5, 5, 5});

std::optional<std::string> FileBytes(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ends the process at its n-th platform operation (each operation ends in a Service).
class KillAt : public machine::Serviced {
 public:
  KillAt(machine::Machine& m, int n) : n_(n) { m.Attach(this); }
  void TakeInput() override {
    if (--n_ == 0) raise(SIGKILL);
  }

 private:
  int n_;
};

class DeviceTableSafetyTest : public DevicesTest {
 protected:
  program::Program& Box() {
    program::Program& p = Ready();
    diskerr::InstallCriticalErrorHandler(p);
    platform::ConWindow(p.platform, 55, 10, 73, 21);
    SetDriverDevices(kChosen);
    return p;
  }
  // Runs `save` in a child process killed at its n-th platform operation; false when the
  // save was done before that.
  bool KilledAt(int n, const std::function<void()>& save) {
    const pid_t child = fork();
    if (child == 0) {
      KillAt kill(env.machine(), n);
      save();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  std::filesystem::path Table(const std::filesystem::path& dir) { return dir / "ZADO.MDV"; }
  bool TempLeft(const std::filesystem::path& dir) {
    return std::filesystem::exists(dir / "ZADO.$$$");
  }
};

// A test's name from its case's `what`: the letters and digits.
template <typename Case>
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

struct KillCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no file
  std::function<int(program::Program&)> save;
  std::string after;
  std::vector<std::string> between;  // further whole states on the way
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.what;
}

const std::string kNewDefault = Record("*", kChosen);

const KillCase kKillCases[] = {
    {"key A over a table of records", kOldTable, CreateDeviceTable, kNewDefault, {}},
    {"the first SPACE creates the table",
     std::nullopt,
     StoreSongDevices,
     kNewDefault + Record("SONG", kChosen),
     {kNewDefault}},
    {"SPACE replaces the song's record in place",
     kOldTable,
     StoreSongDevices,
     Record("*", {9, 9, 9, 9, 9, 9, 9, 9}) + Record("SONG", kChosen) +
         Record("OTHER", {5, 5, 5, 5, 5, 5, 5, 5}),
     {}},
};

class KillTest : public DeviceTableSafetyTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillTest, AKillAtAnyStepLeavesTheOldTableOrTheNewOneWhole) {
  const KillCase& c = GetParam();
  std::set<std::optional<std::string>> whole = {c.before, c.after};
  whole.insert(c.between.begin(), c.between.end());
  program::Program& p = Box();
  int n = 1;
  for (; n < 1000; ++n) {
    std::filesystem::remove(Table(env.root()));
    if (c.before) WriteTable(*c.before);
    const bool killed = KilledAt(n, [&] { c.save(p); });
    const std::optional<std::string> after = FileBytes(Table(env.root()));
    EXPECT_TRUE(whole.count(after))
        << "killed at operation " << n << ": "
        << (after ? std::to_string(after->size()) + " bytes" : std::string("no file"));
    if (!killed) break;
  }
  ASSERT_LT(n, 1000) << "the save never came to its end";
  EXPECT_GT(n, 3) << "the save was killed in its course";
  EXPECT_EQ(FileBytes(Table(env.root())), c.after) << "done, the new table is there";
  EXPECT_FALSE(TempLeft(env.root())) << "a save that came to its end leaves no file of its own";
}

INSTANTIATE_TEST_SUITE_P(Saves, KillTest, ::testing::ValuesIn(kKillCases), NameOf<KillCase>);

// What a save ended with: its result and the message line after it.
struct Outcome {
  int result = 0;
  std::string message;
};

// Runs `save` in a child process that, when the tests run as root, has given up root for
// nobody's ids, so that the host refuses it what it refuses a user; nullopt when no such
// child could be had.
std::optional<Outcome> AsUser(const std::filesystem::path& folder,
                              const std::function<Outcome()>& save) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    if (geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (chmod(folder.c_str(), 0777) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
        _exit(1);
      }
    }
    const Outcome o = save();
    const std::string text = std::to_string(o.result) + "\n" + o.message;
    _exit(write(pipeFds[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const size_t nl = text.find('\n');
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || nl == std::string::npos) {
    return std::nullopt;
  }
  return Outcome{std::stoi(text.substr(0, nl)), text.substr(nl + 1)};
}

// A table that is there but cannot be opened for writing.
struct UnopenableCase {
  const char* what;
  std::function<void(const std::filesystem::path& table)> make;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) {
  *os << c.what;
}

void WriteOldTable(const std::filesystem::path& table) {
  std::ofstream(table, std::ios::binary) << kOldTable;
}

const UnopenableCase kUnopenable[] = {
    // Owner may write but not read: neither the owner nor anyone else may open it to update.
    {"a file the host refuses",
     [](const std::filesystem::path& t) {
       WriteOldTable(t);
       chmod(t.c_str(), 0200);
     }},
    {"a read-only file",
     [](const std::filesystem::path& t) {
       WriteOldTable(t);
       chmod(t.c_str(), 0444);
     }},
    {"a folder of that name",
     [](const std::filesystem::path& t) {
       std::filesystem::create_directory(t);
       WriteOldTable(t / "KEEP");
     }},
};

class UnopenableTest : public DeviceTableSafetyTest,
                       public ::testing::WithParamInterface<UnopenableCase> {};

// Only a table that is not there is made new: one that cannot be opened keeps every record,
// and the store says it wrote nothing.
TEST_P(UnopenableTest, AStoreNeverReplacesATableItCannotOpen) {
  program::Program& p = Box();
  const std::filesystem::path table = Table(env.root());
  GetParam().make(table);
  std::optional<Outcome> o = AsUser(env.root(), [&] {
    const int result = StoreSongDevices(p);
    return Outcome{result, MessageLineText()};
  });
  ASSERT_TRUE(o) << "no child without root's rights could be had";
  EXPECT_EQ(o->result, -1);
  EXPECT_EQ(o->message, "can't file write ");
  if (std::filesystem::is_directory(table)) {
    EXPECT_EQ(FileBytes(table / "KEEP"), kOldTable);
  } else {
    chmod(table.c_str(), 0644);
    EXPECT_EQ(FileBytes(table), kOldTable);
  }
  EXPECT_FALSE(TempLeft(env.root()));
}

INSTANTIATE_TEST_SUITE_P(Tables, UnopenableTest, ::testing::ValuesIn(kUnopenable),
                         NameOf<UnopenableCase>);

// Something already under the temporary name, planted or left by a save cut short.
struct PlantedCase {
  const char* what;
  // Makes it in `folder`, the current one, which lies in the drive's folder `root`.
  std::function<void(const std::filesystem::path& folder, const std::filesystem::path& root)> plant;
  bool saved;  // false: the save fails and says so
};

void PrintTo(const PlantedCase& c, std::ostream* os) {
  *os << c.what;
}

const std::string kSong = "song bytes, 16+ long";
const std::string kOutside = "a file outside the folder";

const PlantedCase kPlanted[] = {
    {"a link to a song beside it",
     [](const std::filesystem::path& f, const std::filesystem::path&) {
       std::filesystem::create_symlink("GY003.MDX", f / "zado.$$$");
     },
     true},
    {"a link to a file outside the folder",
     [](const std::filesystem::path& f, const std::filesystem::path& root) {
       std::filesystem::create_symlink(root / "OUTSIDE.DAT", f / "ZADO.$$$");
     },
     true},
    {"a file left by a save cut short",
     [](const std::filesystem::path& f, const std::filesystem::path&) {
       std::ofstream(f / "ZADO.$$$") << "* \1";
     },
     true},
    {"a folder of that name",
     [](const std::filesystem::path& f, const std::filesystem::path&) {
       std::filesystem::create_directory(f / "ZADO.$$$");
     },
     false},
};

class PlantedTest : public DeviceTableSafetyTest,
                    public ::testing::WithParamInterface<PlantedCase> {};

// The file written beside the table is always one the save made itself: no link under its
// name is written through, renamed over the table or left behind, and no other file changes.
TEST_P(PlantedTest, TheTemporaryFileIsAlwaysMadeNew) {
  const PlantedCase& c = GetParam();
  program::Program& p = Box();
  const std::filesystem::path folder = env.MakeDir("SONGS");
  ASSERT_EQ(platform::DosChDir(p.platform, "\\SONGS"), 0);
  std::ofstream(folder / "GY003.MDX", std::ios::binary) << kSong;
  std::ofstream(env.root() / "OUTSIDE.DAT", std::ios::binary) << kOutside;
  for (bool store : {false, true}) {
    SCOPED_TRACE(store ? "SPACE with no table" : "key A over a table");
    std::filesystem::remove_all(Table(folder));
    if (!store) std::ofstream(Table(folder), std::ios::binary) << kOldTable;
    c.plant(folder, env.root());
    const int result = store ? StoreSongDevices(p) : CreateDeviceTable(p);
    EXPECT_EQ(FileBytes(folder / "GY003.MDX"), kSong);
    EXPECT_EQ(FileBytes(env.root() / "OUTSIDE.DAT"), kOutside);
    EXPECT_FALSE(std::filesystem::is_symlink(Table(folder)));
    if (c.saved) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(FileBytes(Table(folder)),
                store ? kNewDefault + Record("SONG", kChosen) : kNewDefault);
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "zado.$$$")));
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "ZADO.$$$")));
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(MessageLineText(), "can't file write ");
      EXPECT_EQ(FileBytes(Table(folder)), store ? std::nullopt : std::optional(kOldTable));
      std::filesystem::remove_all(folder / "ZADO.$$$");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedTest, ::testing::ValuesIn(kPlanted), NameOf<PlantedCase>);

// While it lives, no file of this process grows beyond `bytes`: a write beyond fails as on
// a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : signal_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, signal_);
  }

 private:
  rlimit old_{};
  sighandler_t signal_;
};

// A disk that takes no more than 8 bytes of any file: every save fails, says so on the
// message line, and leaves the file as it was.
TEST_F(DeviceTableSafetyTest, SavesTheDiskDoesNotTakeSaySoAndChangeNothing) {
  program::Program& p = Box();
  WriteTable(kOldTable);
  int create, replace, append;
  std::string afterCreate;
  {
    FileSizeLimit full(8);
    create = CreateDeviceTable(p);
    afterCreate = MessageLineText();
    replace = StoreSongDevices(p);
    SetSong("NEW.MDX");
    append = StoreSongDevices(p);
  }
  EXPECT_EQ(create, -1);
  EXPECT_EQ(replace, -1);
  EXPECT_EQ(append, -1);
  EXPECT_EQ(afterCreate, "can't file write ");
  EXPECT_EQ(MessageLineText(), "can't file write ");
  EXPECT_EQ(TableBytes(), kOldTable);
  EXPECT_FALSE(TempLeft(env.root()));
}

// A small tmpfs that another writer keeps full: whatever space a save frees is taken again
// before the save's next step. The disk is mounted by a child process in a mount namespace
// of its own, and each test runs there: the mount goes with the child however it ends, and
// is never seen outside it.
class FullDiskTest : public DeviceTableSafetyTest {
 protected:
  class KeepFull : public machine::Serviced {
   public:
    KeepFull(machine::Machine& m, std::filesystem::path filler) : m_(m), filler_(filler) {
      m_.Attach(this);
    }
    ~KeepFull() override { m_.Detach(this); }
    void TakeInput() override { Fill(filler_); }
    static void Fill(const std::filesystem::path& filler) {
      const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd < 0) return;
      static const char chunk[4096] = {};
      for (size_t n = sizeof chunk; n > 0; n /= 2) {
        while (::write(fd, chunk, n) == ssize_t(n)) {
        }
      }
      ::close(fd);
    }

   private:
    machine::Machine& m_;
    std::filesystem::path filler_;
  };

  static constexpr int kNoDisk = 77;  // the child's status when it could not mount the disk

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "not root: no tmpfs to fill, the full disk is not tried";
    disk_ = env.MakeDir("FULL");
  }
  // In a child: its own mount namespace, nothing it mounts propagated to the host.
  bool MountDisk() {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
      std::fprintf(stderr, "no mount namespace: %s\n", std::strerror(errno));
      return false;
    }
    if (mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      std::fprintf(stderr, "no tmpfs: %s\n", std::strerror(errno));
      return false;
    }
    return true;
  }
  // Whether the mount table of process `pid` has a mount at the disk's folder.
  bool Mounted(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/mountinfo");
    const std::string at = " " + disk_.string() + " ";
    for (std::string line; std::getline(in, line);) {
      if (line.find(at) != std::string::npos) return true;
    }
    return false;
  }
  // Runs `body` in a child on the full disk, the program in its folder with `before` as its
  // table (or none); the child's status: 0 passed, kNoDisk, anything else failed.
  int OnFullDisk(const std::optional<std::string>& before,
                 const std::function<void(program::Program&)>& body) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
      if (!MountDisk()) _exit(kNoDisk);
      EXPECT_TRUE(Mounted(getpid()));
      EXPECT_FALSE(Mounted(parent)) << "the disk is seen outside the child";
      program::Program& p = Box();
      if (before) std::ofstream(Table(disk_), std::ios::binary) << *before;
      EXPECT_EQ(platform::DosChDir(p.platform, "\\FULL"), 0);
      KeepFull::Fill(disk_ / "FILLER");
      body(p);
      std::fflush(stdout);
      _exit(HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(Mounted(getpid()));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::filesystem::path disk_;
};

TEST_F(FullDiskTest, KeyAKeepsEveryOldRecord) {
  const int status = OnFullDisk(kOldTable, [&](program::Program& p) {
    KeepFull full(env.machine(), disk_ / "FILLER");
    EXPECT_EQ(CreateDeviceTable(p), -1);
    EXPECT_EQ(FileBytes(Table(disk_)), kOldTable);
    EXPECT_FALSE(TempLeft(disk_));
    EXPECT_EQ(MessageLineText(), "can't file write ");
  });
  if (status == kNoDisk) GTEST_SKIP() << "no tmpfs in a namespace of its own: not tried";
  EXPECT_EQ(status, 0) << "the child on the full disk found the faults shown above";
}

TEST_F(FullDiskTest, AFailedCreateLeavesNoFileBehind) {
  const int status = OnFullDisk(std::nullopt, [&](program::Program& p) {
    KeepFull full(env.machine(), disk_ / "FILLER");
    EXPECT_EQ(StoreSongDevices(p), -1);
    EXPECT_EQ(FileBytes(Table(disk_)), std::nullopt);
    EXPECT_FALSE(TempLeft(disk_));
    EXPECT_EQ(MessageLineText(), "can't file write ");
  });
  if (status == kNoDisk) GTEST_SKIP() << "no tmpfs in a namespace of its own: not tried";
  EXPECT_EQ(status, 0) << "the child on the full disk found the faults shown above";
}

}  // namespace
}  // namespace zovi::devices
