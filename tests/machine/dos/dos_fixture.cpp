/*
 * Runs DOS calls on a machine whose drive A: is a temporary host folder. The constructor only
 * fills in `config`; the first call that needs the machine builds it from there, so a test can add
 * drives or shrink the arena until then. Names, paths and file data pass through guest memory in
 * one data segment, at a separate offset for each use. Temporary folders are noted in `temps_`,
 * and the destructor removes them once the machine is gone.
 */
#include "dos_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/dos/dos_layout.h"

namespace zovi::machine::dos::testing {

DosTest::DosTest() {
  root_ = MakeTempDir();
  config.dos.drives = {{'A', root_}};
  config.dos.startDirectory = root_;
}

DosTest::~DosTest() {
  machine_.reset();
  for (const auto& t : temps_) {
    // Give write permission back so everything below can go.
    std::error_code ec;
    // is_directory() and chmod() both follow links, so links are passed over; otherwise the mode
    // of a folder that a link leads to would change.
    for (auto& e : std::filesystem::recursive_directory_iterator(
             t, std::filesystem::directory_options::skip_permission_denied, ec))
      if (e.is_directory(ec) && !e.is_symlink(ec)) chmod(e.path().c_str(), 0755);
    // The iterator visits what lies below `t`, not `t` itself.
    chmod(t.c_str(), 0755);
    std::filesystem::remove_all(t, ec);
  }
}

std::string DosTest::MakeTempDir() {
  char tmpl[] = "/tmp/zovi-dos-XXXXXX";
  char* made = mkdtemp(tmpl);
  EXPECT_NE(made, nullptr);
  // Where the temporary path runs through a link, this gives the real one, so the drive's root has
  // no link in it.
  std::string dir = std::filesystem::canonical(made).string();
  temps_.push_back(dir);
  return dir;
}

Machine& DosTest::machine() {
  if (!machine_) {
    machine_ = std::make_unique<Machine>(config);
  }
  return *machine_;
}

Regs DosTest::Int21(Regs r) {
  machine().Interrupt(0x21, r);
  return r;
}

Regs DosTest::Int21(uint16_t ax, const std::string& text, uint16_t cx) {
  Regs r;
  r.ax = ax;
  r.cx = cx;
  r.ds = kDataSeg;
  r.dx = 0;
  // The extra byte is the NUL that ends the name for DOS.
  machine().memory().WriteBlock(FarPtr{kDataSeg, 0}, text.c_str(), text.size() + 1);
  return Int21(r);
}

int DosTest::Open(const std::string& name, uint8_t access) {
  Regs r = Int21(uint16_t(0x3D00 | access), name);
  return r.carry ? -1 : r.ax;
}

int DosTest::Create(const std::string& name) {
  Regs r = Int21(0x3C00, name);
  return r.carry ? -1 : r.ax;
}

// Reads on from the handle's current position until a call gives no bytes. A failed read ends the
// loop too and looks the same as the end of the file.
std::string DosTest::ReadAll(int handle) {
  std::string out;
  for (;;) {
    Regs r;
    r.ax = 0x3F00;
    r.bx = uint16_t(handle);
    r.cx = 0x1000;
    r.ds = kDataSeg;
    r.dx = 0x1000;
    r = Int21(r);
    if (r.carry || r.ax == 0) return out;
    std::string piece(r.ax, '\0');
    machine().memory().ReadBlock(FarPtr{kDataSeg, 0x1000}, piece.data(), piece.size());
    out += piece;
  }
}

std::string DosTest::CurDir() {
  Regs r;
  r.ax = 0x4700;
  r.ds = kDataSeg;
  r.si = 0x0100;
  r = Int21(r);
  return r.carry ? "?" : machine().memory().ReadString(FarPtr{kDataSeg, 0x0100}, 64);
}

void DosTest::MakeDir(const std::string& relative) {
  std::filesystem::create_directories(Host(relative));
}

void DosTest::WriteFile(const std::string& relative, const std::string& bytes) {
  std::ofstream(Host(relative), std::ios::binary) << bytes;
}

std::string DosTest::ReadHostFile(const std::string& relative) {
  std::ifstream in(Host(relative), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void DosTest::InstallCritHandler(uint8_t answer, bool failCall, uint16_t failCode) {
  machine().InstallInterrupt(
      0x24,
      [this, answer, failCall, failCode](Regs& r) {
        // Recorded first, because the answer below overwrites AX.
        crit.push_back(CritCall{r.ax, r.di});
        r.carry = failCall;
        if (failCall) {
          r.ax = failCode;
        } else {
          r.set_al(answer);
        }
      },
      "test critical-error handler");
}

// 4Eh starts the search and 4Fh goes on from the record in the default DTA. Any failure ends the
// list, so a missing directory gives an empty one. `attrs` is added to, not cleared.
std::vector<std::string> DosTest::Find(const std::string& pattern, uint8_t mask,
                                       std::vector<uint8_t>* attrs) {
  std::vector<std::string> names;
  Memory& m = machine().memory();
  FarPtr dta{kPspSeg, kDefaultDtaOff};
  for (Regs r = Int21(0x4E00, pattern, mask); !r.carry; r = Int21(0x4F00)) {
    // 13 bytes hold the longest 8.3 name: 8 + 1 + 3 and the NUL.
    names.push_back(m.ReadString(dta + 0x1E, 13));
    if (attrs) attrs->push_back(m.Read8(dta + 0x15));
  }
  return names;
}

}  // namespace zovi::machine::dos::testing
