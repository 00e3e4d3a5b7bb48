// The MS-DOS, stream and EMS operations as the program calls them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/process_exit.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/far_memory.h"
#include "platform/stream.h"

namespace zovi::platform {
namespace {

// A test fixture whose drive A: is a fresh folder on the host, which is also the start directory.
// The machine is built only at the first call of p(), so a test that needs other settings must
// change config before that call.
class DosOpsTest : public ::testing::Test {
 protected:
  DosOpsTest() {
    char tmpl[] = "/tmp/zovi-dosops-XXXXXX";
    // mkdtemp writes the real name over the six X's, so the template has to be a writable array.
    // canonical resolves links in the path, so root_ is the folder's real name.
    root_ = std::filesystem::canonical(mkdtemp(tmpl)).string();
    config.dos.drives = {{'A', root_}};
    config.dos.startDirectory = root_;
  }
  ~DosOpsTest() override {
    // Members would be destroyed only after this body, so the machine is dropped by hand first. It
    // is then gone before the folder behind its drive is deleted.
    machine_.reset();
    std::filesystem::remove_all(root_);
  }
  // Builds the machine on first use and hands back the same Platform from then on. Errors and
  // settings kept in it therefore last from call to call within one test.
  Platform& p() {
    if (!machine_) {
      machine_ = std::make_unique<machine::Machine>(config);
      platform_.machine = machine_.get();
    }
    return platform_;
  }
  std::string Host(const std::string& rel) { return root_ + "/" + rel; }
  // Writes through the host and not through DOS, so the name keeps its case. The temporary stream
  // closes at the end of the statement, so the bytes are in the file before the machine looks for
  // it.
  void WriteFile(const std::string& rel, const std::string& bytes) {
    std::ofstream(Host(rel), std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, just as an empty one does. Tests that must tell the
  // two apart also ask std::filesystem::exists.
  std::string ReadFile(const std::string& rel) {
    std::ifstream in(Host(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  machine::MachineConfig config;

 private:
  std::string root_;
  std::unique_ptr<machine::Machine> machine_;
  Platform platform_;
};

TEST_F(DosOpsTest, FindRecordCarriesNameAttributeAndSizeFromSearchToSearch) {
  std::filesystem::create_directory(Host("SUB"));
  WriteFile("SUB/one.mdx", "12345");
  WriteFile("SUB/two.mdx", "");
  // The search runs inside a subdirectory because it is to start with the "." and ".." entries.
  // "." comes from the first call, so names begins with "..".
  ASSERT_EQ(DosChDir(p(), "SUB"), 0);
  DosFindRecord f;
  ASSERT_EQ(DosFindFirst(p(), "*.*", DA_DIRECTORY, f), 0);
  EXPECT_STREQ(f.name, ".");
  EXPECT_EQ(f.attrib, DA_DIRECTORY);
  std::vector<std::string> names;
  DosFindRecord copy;
  while (DosFindNext(p(), f) == 0) {
    names.push_back(f.name);
    // Taken after ".." and ONE.MDX, so the next name due from the copy is TWO.MDX, although f
    // itself has by then run to the end. This holds only if the search position lives in the
    // record.
    if (names.size() == 2) copy = f;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"..", "ONE.MDX", "TWO.MDX"}));
  // A copy of the record goes on from where it was taken.
  ASSERT_EQ(DosFindNext(p(), copy), 0);
  EXPECT_STREQ(copy.name, "TWO.MDX");
  // An attribute mask of 0 still finds an ordinary file with its archive bit set. The size 5 is
  // the length of "12345".
  ASSERT_EQ(DosFindFirst(p(), "ONE.MDX", 0, f), 0);
  EXPECT_EQ(f.size, 5u);
  EXPECT_EQ(f.attrib, DA_ARCHIVE);
  EXPECT_EQ(DosFindFirst(p(), "*.PDX", 0, f), -1);
}

TEST_F(DosOpsTest, DriveAndDirectoryOperationsRoundTrip) {
  std::filesystem::create_directories(Host("MUSIC/MDX"));
  EXPECT_EQ(DosGetDrive(p()), 0);
  // Drives count from 0 here, and the result is the number of drives: 1 with A: alone.
  // DosGetCurDir below counts differently: 0 is the current drive, 1 is A: and 2 is B:, which this
  // machine lacks.
  EXPECT_EQ(DosSetDrive(p(), 0), 1);
  ASSERT_EQ(DosChDir(p(), "\\music\\mdx"), 0);
  char path[64];
  ASSERT_EQ(DosGetCurDir(p(), 0, path), 0);
  // The path comes back in upper case, without drive letter or leading backslash.
  EXPECT_STREQ(path, "MUSIC\\MDX");
  ASSERT_EQ(DosGetCurDir(p(), 1, path), 0);
  EXPECT_STREQ(path, "MUSIC\\MDX");
  EXPECT_EQ(DosGetCurDir(p(), 2, path), -1);
  EXPECT_EQ(DosChDir(p(), "NOPE"), -1);
}

TEST_F(DosOpsTest, FileReadIntoAFarBlockAndSeek) {
  // Six bytes, then a NUL, then four more make 11. Offset 7 is thus the 'r' of "rest" and offset 8
  // its 'e'. The 1Ah and the NUL must not end the read early.
  std::string data = "title\x1A";
  data.push_back('\0');
  data += "rest";
  WriteFile("song.mdx", data);
  uint16_t seg = 0;
  ASSERT_EQ(DosAllocMem(p(), 0x1000, seg), 0);
  int h = DosOpenRead(p(), "SONG.MDX");
  ASSERT_GE(h, 0);
  // Asking for more than the file holds is no error: the count of bytes read comes back, 11 of
  // 32768.
  EXPECT_EQ(DosRead(p(), h, FarPtr{seg, 0}, 32768), 11);
  EXPECT_EQ(PeekByte(p(), FarPtr{seg, 7}), 'r');
  ASSERT_EQ(DosSeekSet(p(), h, 8), 0);
  EXPECT_EQ(DosRead(p(), h, FarPtr{seg, 0}, 2), 2);
  EXPECT_EQ(PeekByte(p(), FarPtr{seg, 0}), 'e');
  EXPECT_EQ(DosClose(p(), h), 0);
  EXPECT_EQ(DosClose(p(), h), -1);
  EXPECT_EQ(DosRead(p(), h, FarPtr{seg, 0}, 2), -1);
  EXPECT_EQ(DosOpenRead(p(), "NONE.MDX"), -1);
  EXPECT_EQ(DosFreeMem(p(), seg), 0);
  EXPECT_EQ(DosFreeMem(p(), seg), -1);
}

TEST_F(DosOpsTest, AllocationFailureReportsTheLargestBlock) {
  // Must come before the first p(). Of 1800h paragraphs the first block takes 1000h, so 800h are
  // left and the second request for 1000h fails.
  config.dos.arenaParagraphs = 0x1800;
  uint16_t seg = 0, largest = 0;
  ASSERT_EQ(DosAllocMem(p(), 0x1000, seg), 0);
  uint16_t other = 0x1234;
  EXPECT_EQ(DosAllocMem(p(), 0x1000, other, &largest), -1);
  // A failed allocation leaves the caller's segment variable as it was; only the largest free size
  // is reported.
  EXPECT_EQ(other, 0x1234);
  EXPECT_EQ(largest, 0x800);
  // The block may grow over all the free space behind it, up to the full 1800h paragraphs, but not
  // by one more.
  EXPECT_EQ(DosResizeMem(p(), seg, 0x1800), 0);
  EXPECT_EQ(DosResizeMem(p(), seg, 0x1801), -1);
}

TEST_F(DosOpsTest, StreamsReadWriteAndUpdateRecordsInPlace) {
  // A record is 16 bytes: a name padded with blanks to eight characters, then eight data bytes.
  const std::string rec1 = "*       \x01\x02\x03\x04\x05\x06\x07\x08";
  const std::string rec2 = "SONG    \x01\x01\x01\x01\x01\x01\x01\x01";
  Stream* s = StreamOpen(p(), "zado.mdv", "wb");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(StreamWrite(p(), s, rec1.data(), 16), 16u);
  EXPECT_EQ(StreamClose(p(), s), 0);
  EXPECT_EQ(ReadFile("ZADO.MDV"), rec1);

  // Read every record to the end, then append where the reading stopped.
  s = StreamOpen(p(), "ZADO.MDV", "rb+");
  ASSERT_NE(s, nullptr);
  char buf[16];
  EXPECT_EQ(StreamRead(p(), s, buf, 16), 16u);
  // The end of the file gives a count of 0, and the stream stays usable: the write that follows
  // lands at offset 16 and leaves the position at 32.
  EXPECT_EQ(StreamRead(p(), s, buf, 16), 0u);
  EXPECT_EQ(StreamWrite(p(), s, rec2.data(), 16), 16u);
  EXPECT_EQ(StreamTell(p(), s), 32);
  EXPECT_EQ(StreamClose(p(), s), 0);
  EXPECT_EQ(ReadFile("ZADO.MDV"), rec1 + rec2);

  // Overwrite the second record after reading the first, without a seek between.
  s = StreamOpen(p(), "zado.mdv", "rb+");
  ASSERT_EQ(StreamRead(p(), s, buf, 16), 16u);
  std::string rec3 = "SONG    \x09\x09\x09\x09\x09\x09\x09\x09";
  // Standard C wants a seek between a read and a write on an update stream. Here the write must go
  // to offset 16, where the reading stopped, and not to wherever a read-ahead buffer may have left
  // the file.
  EXPECT_EQ(StreamWrite(p(), s, rec3.data(), 16), 16u);
  EXPECT_EQ(StreamSeek(p(), s, 0, SEEK_FROM_START), 0);
  EXPECT_EQ(StreamRead(p(), s, buf, 16), 16u);
  EXPECT_EQ(std::string(buf, 16), rec1);
  StreamClose(p(), s);
  EXPECT_EQ(ReadFile("ZADO.MDV"), rec1 + rec3);

  // "wb" empties an existing file.
  s = StreamOpen(p(), "ZADO.MDV", "wb");
  StreamClose(p(), s);
  EXPECT_EQ(ReadFile("ZADO.MDV"), "");
}

// The safe replacement of a file: written beside it, committed, renamed over it.
TEST_F(DosOpsTest, CommitRenameOverAndDelete) {
  WriteFile("ZADO.MDV", "old records");
  int h = DosCreate(p(), "zado.$$$");
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosWriteBytes(p(), h, "new", 3), 3);
  EXPECT_EQ(DosCommit(p(), h), 0);
  EXPECT_EQ(DosClose(p(), h), 0);
  EXPECT_EQ(DosCommit(p(), h), -1) << "closed";
  // The target still exists with its old records at this point, and the rename has to replace it
  // rather than refuse the taken name.
  EXPECT_EQ(DosRename(p(), "zado.$$$", "zado.mdv"), 0);
  EXPECT_EQ(ReadFile("ZADO.MDV"), "new");
  EXPECT_FALSE(std::filesystem::exists(Host("ZADO.$$$")));
  EXPECT_EQ(DosRename(p(), "zado.$$$", "zado.mdv"), -1) << "nothing left to rename";
  EXPECT_EQ(DosDelete(p(), "Zado.Mdv"), 0);
  EXPECT_FALSE(std::filesystem::exists(Host("ZADO.MDV")));
  EXPECT_EQ(DosDelete(p(), "zado.mdv"), -1);
}

// Create new takes only a name nothing has; a stale file of the name is deleted first.
TEST_F(DosOpsTest, CreateNewRefusesATakenNameWithFileExists) {
  int h = DosCreateNew(p(), "zado.$$$");
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosWriteBytes(p(), h, "new", 3), 3);
  EXPECT_EQ(DosClose(p(), h), 0);
  EXPECT_EQ(DosCreateNew(p(), "ZADO.$$$"), -1);
  EXPECT_EQ(p().dosError, DOSERR_FILE_EXISTS);
  // The refused call must leave the existing file's bytes alone.
  EXPECT_EQ(ReadFile("ZADO.$$$"), "new");
  EXPECT_EQ(DosDelete(p(), "zado.$$$"), 0);
  h = DosCreateNew(p(), "zado.$$$");
  EXPECT_GE(h, 0);
  EXPECT_EQ(DosClose(p(), h), 0);
  EXPECT_EQ(ReadFile("ZADO.$$$"), "");
}

// A failed call, a stream open too, leaves why in dosError, as the C runtime's _doserrno.
TEST_F(DosOpsTest, AFailedCallLeavesItsErrorCode) {
  // A directory whose name looks like a file's. Opening it gives 5, while a missing directory on
  // the way to a name gives 3 and not the file-not-found code.
  std::filesystem::create_directory(Host("DIR.MDV"));
  struct Case {
    const char* name;
    const char* mode;
    uint16_t error;
  } cases[] = {
      {"none.mdv", "rb+", DOSERR_FILE_NOT_FOUND},
      {"none.mdv", "rb", DOSERR_FILE_NOT_FOUND},
      {"nodir\\none.mdv", "rb+", 3},
      {"dir.mdv", "rb+", 5},
  };
  for (const Case& c : cases) {
    // Cleared before each case, so that a code left by the case before cannot pass for this one's.
    p().dosError = 0;
    EXPECT_EQ(StreamOpen(p(), c.name, c.mode), nullptr) << c.name;
    EXPECT_EQ(p().dosError, c.error) << c.name;
  }
  EXPECT_EQ(DosOpen(p(), "dir.mdv", 2), -1);
  EXPECT_EQ(p().dosError, 5);
}

TEST_F(DosOpsTest, StreamSeeksBeyondSixtyFourKilobytes) {
  std::string big(16 * 5000, '\0');
  // Each 16-byte record starts with a letter that follows from its number. Record 4500 lies at
  // offset 72000 and starts with 'C', as 4500 % 26 is 2. An offset cut to 16 bits would be 6464,
  // record 404, which starts with 'O'.
  for (int k = 0; k < 5000; ++k) big[16 * k] = char('A' + k % 26);
  WriteFile("ZADO.MDV", big);
  Stream* s = StreamOpen(p(), "ZADO.MDV", "rb+");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(StreamSeek(p(), s, 16L * 4500, SEEK_FROM_START), 0);
  char c = 0;
  ASSERT_EQ(StreamRead(p(), s, &c, 1), 1u);
  EXPECT_EQ(c, char('A' + 4500 % 26));
  ASSERT_EQ(StreamSeek(p(), s, 16L * 4600, SEEK_FROM_START), 0);
  EXPECT_EQ(StreamWrite(p(), s, "#", 1), 1u);
  StreamClose(p(), s);
  EXPECT_EQ(ReadFile("ZADO.MDV")[16 * 4600], '#');
  // An unchanged size shows that the write replaced a byte in place and neither cut nor lengthened
  // the file.
  EXPECT_EQ(ReadFile("ZADO.MDV").size(), big.size());
}

TEST_F(DosOpsTest, StreamOpenRefusesMissingFilesAndUnknownModes) {
  EXPECT_EQ(StreamOpen(p(), "none.mdv", "rb"), nullptr);
  EXPECT_EQ(StreamOpen(p(), "none.mdv", "rb+"), nullptr);
  // In standard C an append mode would create the file. This mode is refused, and the check below
  // makes sure that no file came into being.
  EXPECT_EQ(StreamOpen(p(), "none.mdv", "a"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(Host("NONE.MDV")));
}

TEST_F(DosOpsTest, EnvironmentAndViewerSearchAlongPath) {
  std::filesystem::create_directories(Host("Bin Dir"));
  WriteFile("Bin Dir/mxpv.com", "\xC3");
  const char* old = getenv("PATH");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  // The host's PATH is changed for the whole test process, so it is put back as soon as the
  // machine has booted.
  setenv("PATH", ("/nonexistent:" + Host("Bin Dir")).c_str(), 1);
  setenv("DOR", "A:\\PDX", 1);
  p();  // the environment block is built at boot
  setenv("PATH", saved.c_str(), 1);
  unsetenv("DOR");

  char value[128];
  ASSERT_EQ(DosGetEnv(p(), "PATH", value, sizeof value), 0);
  // The host's path is turned into a DOS one: the folder under no drive is dropped, and "Bin Dir"
  // appears under its short name.
  EXPECT_STREQ(value, "A:\\BINDIR~1");
  ASSERT_EQ(DosGetEnv(p(), "DOR", value, sizeof value), 0);
  EXPECT_STREQ(value, "A:\\PDX");
  // The value needs seven bytes with its NUL, so a buffer of four makes the call fail.
  EXPECT_EQ(DosGetEnv(p(), "DOR", value, 4), -1);
  EXPECT_EQ(DosGetEnv(p(), "NOT_SET_ANYWHERE", value, sizeof value), -1);

  EXPECT_EQ(DosExec(p(), "mxpv.com"), -1);           // not in the current directory
  EXPECT_EQ(DosExecSearchPath(p(), "mxpv.com"), 0);  // found along PATH, ran, exit code 0
  EXPECT_EQ(DosExecSearchPath(p(), "other.com"), -1);
}

TEST_F(DosOpsTest, CriticalErrorRoutineGetsTheDosRegistersAndItsAnswerCounts) {
  // parent_path only strips the trailing slash that Host("") adds, so the result is a sibling of
  // the test's folder that is never created. Drive B: is thus known to the machine but has nothing
  // behind it.
  std::string missing = std::filesystem::path(Host("")).parent_path().string() + "-missing-b";
  config.dos.drives.push_back({'B', missing});
  std::vector<std::pair<uint16_t, uint16_t>> calls;
  DosSetCritErrorHandler(p(), [&](uint16_t ax, uint16_t di, uint16_t, uint16_t) {
    calls.push_back({ax, di});
    return DosCritErrorReturn{false, 0, 0};
  });
  EXPECT_EQ(DosSetDrive(p(), 1), 2);
  DosFindRecord f;
  EXPECT_EQ(DosFindFirst(p(), "*.*", 0xFF, f), -1);
  ASSERT_EQ(calls.size(), 1u);
  // The mask keeps bit 15, which is clear for a disk error, and the low byte, the drive number
  // with A: as 0. The other bits of AH are left out of the comparison.
  EXPECT_EQ(calls[0].first & 0x80FF, 0x0001);  // disk error on drive B:
  EXPECT_EQ(calls[0].second & 0xFF, 2);        // drive not ready

  FarPtr handler = DosGetVector(p(), 0x24);
  DosSetCritErrorHandler(p(), [&](uint16_t, uint16_t, uint16_t, uint16_t) {
    return DosCritErrorReturn{true, 0, 2};
  });
  EXPECT_FALSE(DosGetVector(p(), 0x24) == handler);
  EXPECT_EQ(DosChDir(p(), "B:\\"), -1);
  // The second handler took the place of the first, so the failed change to B: adds nothing to
  // calls.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DosOpsTest, BreakVectorsAndKeyWaiting) {
  EXPECT_EQ(DosGetBreak(p()), 0);
  DosSetBreak(p(), 1);
  EXPECT_EQ(DosGetBreak(p()), 1);
  DosSetVector(p(), 0x52, FarPtr{0x0123, 0x0456});
  // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_TRUE((DosGetVector(p(), 0x52) == FarPtr{0x0123, 0x0456}));
  EXPECT_FALSE(DosKeyWaiting(p()));
}

TEST_F(DosOpsTest, ExitEndsTheProcessWithItsStatus) {
  try {
    // DosExit leaves by throwing, which unwinds to the catch below. Should it ever return, control
    // falls through to FAIL.
    DosExit(p(), 255);
  } catch (const machine::ProcessExit& e) {
    EXPECT_EQ(e.status, 255);
    return;
  }
  FAIL();
}

class EmsOpsTest : public DosOpsTest {};

TEST_F(EmsOpsTest, CheckVersionAllocateNameMapAndRelease) {
  EXPECT_EQ(EmsCheck(p()), 0);
  uint16_t version = 0, handle = 0, frame = 0;
  EXPECT_EQ(EmsGetVersion(p(), version), 0);
  EXPECT_EQ(version, 0x40);
  ASSERT_EQ(EmsAllocate(p(), 8, handle), 0);
  EXPECT_EQ(EmsSetHandleName(p(), handle, "__ZOVI__"), 0);
  EXPECT_EQ(EmsSavePageMap(p(), handle), 0);
  ASSERT_EQ(EmsGetPageFrame(p(), frame), 0);
  // Physical page 0 is a window into the handle's logical pages. Pages 5 and 6 take turns in it:
  // the 5Ah written through page 5 is out of sight while page 6 is mapped and back once page 5
  // returns.
  ASSERT_EQ(EmsMapPage(p(), handle, 0, 5), 0);
  PokeByte(p(), FarPtr{frame, 0}, 0x5A);
  ASSERT_EQ(EmsMapPage(p(), handle, 0, 6), 0);
  EXPECT_EQ(PeekByte(p(), FarPtr{frame, 0}), 0);
  ASSERT_EQ(EmsMapPage(p(), handle, 0, 5), 0);
  EXPECT_EQ(PeekByte(p(), FarPtr{frame, 0}), 0x5A);
  // Eight pages are numbered 0 to 7, so logical page 8 is the first one refused.
  EXPECT_NE(EmsMapPage(p(), handle, 0, 8), 0);
  EXPECT_EQ(EmsRestorePageMap(p(), handle), 0);
  EXPECT_EQ(EmsFree(p(), handle), 0);
}

TEST_F(EmsOpsTest, AbsentManagerIsNotCalled) {
  config.ems.mode = machine::EmsSettings::Mode::Absent;
  EXPECT_EQ(EmsCheck(p()), EMS_NOT_INSTALLED);
}

TEST_F(EmsOpsTest, Version32ManagerReportsItsVersionAndHasNoNames) {
  // Handle names came with EMS 4.0, so this manager does everything up to the allocation and
  // answers the naming call with an error status.
  config.ems.mode = machine::EmsSettings::Mode::Version32;
  uint16_t version = 0, handle = 0;
  EXPECT_EQ(EmsCheck(p()), 0);
  EXPECT_EQ(EmsGetVersion(p(), version), 0);
  EXPECT_EQ(version, 0x32);
  ASSERT_EQ(EmsAllocate(p(), 8, handle), 0);
  EXPECT_EQ(EmsSetHandleName(p(), handle, "__ZOVI__"), 0x84);
}

TEST_F(EmsOpsTest, ManagerWithoutPagesCannotAllocate) {
  config.ems.mode = machine::EmsSettings::Mode::NoPages;
  uint16_t handle = 0;
  // The manager counts as present even though it has no page to give; only the allocation shows
  // the lack.
  EXPECT_EQ(EmsCheck(p()), 0);
  EXPECT_NE(EmsAllocate(p(), 8, handle), 0);
}

TEST_F(EmsOpsTest, FailingFunctionStatusIsHandedBack) {
  // 44h is the EMS function that maps a page. Allocation is another function and still works, so
  // the mapping of a valid page fails by this setting alone, and its status reaches the caller
  // unchanged.
  config.ems.failFunction = 0x44;
  uint16_t handle = 0;
  ASSERT_EQ(EmsAllocate(p(), 8, handle), 0);
  EXPECT_EQ(EmsMapPage(p(), handle, 0, 0), 0x80);
}

}  // namespace
}  // namespace zovi::platform
