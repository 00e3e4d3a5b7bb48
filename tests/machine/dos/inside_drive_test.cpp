// Host files reached only inside a drive's folder, links included.
#include "machine/dos/inside_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos_fixture.h"

namespace zovi::machine::dos::testing {
namespace {

// Drive A: holds SUB/FILE, links that stay inside and links that lead out to a folder
// OUT beside the drive, which holds SECRET.
class InsideDriveTest : public DosTest {
 protected:
  void SetUp() override {
    out_ = MakeTempDir();
    Put(out_ + "/SECRET", "outside");
    MakeDir("SUB");
    WriteFile("SUB/FILE", "inside");
    Link("IN.MDV", "SUB/FILE");
    Link("ABSIN.MDV", Host("SUB/FILE"));
    Link("SUB/UP.MDV", "../SUB/FILE");
    Link("SUBLINK", "SUB");
    Link("NEWLINK.MDV", "SUB/NEW.MDV");  // nothing there yet
    Link("ZADO.MDV", out_ + "/SECRET");
    Link("REL.MDV", "../" + out_.substr(out_.rfind('/') + 1) + "/SECRET");
    Link("UPUP.MDV", "SUB/../../x");
    Link("OUTDIR", out_);
    Link("LOOP", "LOOP");
  }
  void Put(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
  }
  void Link(const std::string& name, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), Host(name).c_str()), 0) << name;
  }
  std::string Root() const { return Host("").substr(0, Host("").size() - 1); }
  std::string ReadOut(const std::string& name) {
    int fd = ::open((out_ + "/" + name).c_str(), O_RDONLY);
    char buf[64];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return std::string(buf, size_t(std::max<ssize_t>(n, 0)));
  }

  std::string out_;
};

using Opener = int (*)(const std::string&, const std::string&, int, mode_t);

struct OpenCase {
  const char* path;  // below the drive's root
  int flags;
  int error;  // 0: opens
};

constexpr int kRead = O_RDONLY, kWrite = O_RDWR | O_CREAT | O_TRUNC;
// A file made new: a link at the end is not followed, whatever it points to.
constexpr int kNew = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;

const OpenCase kOpenCases[] = {
    {"SUB/FILE", kRead, 0},
    {"IN.MDV", kRead, 0},
    {"ABSIN.MDV", kRead, 0},  // an absolute link naming the drive
    {"SUB/UP.MDV", kRead, 0},
    {"SUBLINK/FILE", kRead, 0},
    {"NEWLINK.MDV", kWrite, 0},  // creates SUB/NEW.MDV
    {"SUB", O_RDONLY | O_DIRECTORY, 0},
    {"ZADO.MDV", kWrite, EXDEV},
    {"ZADO.MDV", kRead, EXDEV},
    {"REL.MDV", kWrite, EXDEV},
    {"UPUP.MDV", kWrite, EXDEV},
    {"OUTDIR/SECRET", kWrite, EXDEV},
    {"OUTDIR/NEW", kWrite, EXDEV},
    {"SUB/../../x", kWrite, EXDEV},
    {"LOOP", kRead, ELOOP},
    {"SUB/NONE", kRead, ENOENT},
    {"SUB/FILE/X", kRead, ENOTDIR},
    {"SUB/BRAND.MDV", kNew, 0},
    {"SUBLINK/BRAND.MDV", kNew, 0},  // links before the last name are followed
    {"NEWLINK.MDV", kNew, EEXIST},   // creates nothing where it points
    {"IN.MDV", kNew, EEXIST},
    {"ZADO.MDV", kNew, EEXIST},
    {"IN.MDV", kRead | O_NOFOLLOW, ELOOP},
};

TEST_F(InsideDriveTest, OpensOnlyWhatLiesInsideTheDriveByEitherWay) {
  for (Opener open : {Opener(&OpenInside), Opener(&OpenInsideByWalk)}) {
    const char* way = open == &OpenInside ? "openat2 " : "walk ";
    for (const OpenCase& c : kOpenCases) {
      ::unlink(Host("SUB/NEW.MDV").c_str());
      ::unlink(Host("SUB/BRAND.MDV").c_str());
      errno = 0;
      HostFd fd(open(Root(), Host(c.path), c.flags, 0644));
      EXPECT_EQ(fd.ok() ? 0 : errno, c.error) << way << c.path;
      if (c.flags & O_EXCL && c.error != 0) {
        EXPECT_NE(::access(Host("SUB/NEW.MDV").c_str(), F_OK), 0) << way << c.path;
      }
    }
    EXPECT_EQ(ReadOut("SECRET"), "outside") << way;
    EXPECT_NE(::access((out_ + "/NEW").c_str(), F_OK), 0) << way;
  }
}

TEST_F(InsideDriveTest, APathOutsideTheRootIsRefusedWithoutLookingAtIt) {
  errno = 0;
  EXPECT_LT(OpenInside(Root(), out_ + "/SECRET", O_RDONLY), 0);
  EXPECT_EQ(errno, EXDEV);
  EXPECT_FALSE(ReachNameInside(Root(), out_ + "/SECRET"));
}

TEST_F(InsideDriveTest, ANameIsReachedForRenameAndDeleteUnlessItLeadsOut) {
  struct Case {
    const char* path;
    int error;  // 0: reached
  } cases[] = {
      {"SUB/FILE", 0},          {"IN.MDV", 0},       {"NEWNAME", 0},  // to be created
      {"SUBLINK", 0},           {"SUBLINK/FILE", 0}, {"ZADO.MDV", EXDEV}, {"OUTDIR", EXDEV},
      {"OUTDIR/SECRET", EXDEV}, {"", EINVAL},  // the root itself
  };
  for (const Case& c : cases) {
    errno = 0;
    std::optional<NameInside> at = ReachNameInside(Root(), Host(c.path));
    EXPECT_EQ(at ? 0 : errno, c.error) << c.path;
  }
  // The name reached is the link itself, not what it points to.
  std::optional<NameInside> link = ReachNameInside(Root(), Host("IN.MDV"));
  ASSERT_TRUE(link);
  ASSERT_EQ(::unlinkat(link->dir.get(), link->name.c_str(), 0), 0);
  EXPECT_NE(::access(Host("IN.MDV").c_str(), F_OK), 0);
  EXPECT_EQ(ReadHostFile("SUB/FILE"), "inside");
}

// Through DOS: a link named ZADO.MDV that leads out of the drive, and the current directory
// turned into a link to a folder outside, are refused, and nothing outside changes.
TEST_F(InsideDriveTest, DosWritesNothingThroughALinkThatLeadsOut) {
  Put(out_ + "/ZADO.MDV", "outside");
  Regs r = Int21(0x3C00, "ZADO.MDV");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5) << "access denied";
  ASSERT_FALSE(Int21(0x3B00, "SUB").carry);
  ASSERT_EQ(::rename(Host("SUB").c_str(), Host("SUB.OLD").c_str()), 0);
  Link("SUB", out_);
  r = Int21(0x3C00, "ZADO.MDV");
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5) << "access denied";
  // Nothing in the folder outside can be seen, so nothing there can be opened either.
  for (uint16_t ax : {0x3D02, 0x3D00}) {
    r = Int21(ax, "ZADO.MDV");
    EXPECT_TRUE(r.carry) << std::hex << ax;
    EXPECT_EQ(r.ax, 2) << std::hex << ax;
  }
  EXPECT_TRUE(Int21(0x4E00, "*.*", 0x10).carry) << "the folder outside is not listed";
  EXPECT_EQ(ReadOut("SECRET"), "outside");
  EXPECT_EQ(ReadOut("ZADO.MDV"), "outside");
}

}  // namespace
}  // namespace zovi::machine::dos::testing
