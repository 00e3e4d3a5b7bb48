#pragma once
// A machine with a temporary host folder as drive A: (the start directory too), int 21h
// called with registers as a DOS program calls it, and an int 24h handler that records every
// critical error and answers as the test says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace zovi::machine::dos::testing {

struct CritCall {
  uint16_t ax = 0;
  uint16_t di = 0;
};

class DosTest : public ::testing::Test {
 protected:
  DosTest();
  ~DosTest() override;

  // Boots the machine on first use; change `config` before.
  Machine& machine();

  // int 21h with `r`; Text puts a NUL-terminated string in the test's data segment and
  // points DS:DX at it.
  Regs Int21(Regs r);
  Regs Int21(uint16_t ax, const std::string& text = {}, uint16_t cx = 0);
  // A handle from 3Dh (access in AL), 3Ch; -1 on failure.
  int Open(const std::string& name, uint8_t access = 0);
  int Create(const std::string& name);
  std::string ReadAll(int handle);
  // 47h for the current drive; "?" when it fails.
  std::string CurDir();

  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
  void MakeDir(const std::string& relative);
  void WriteFile(const std::string& relative, const std::string& bytes);
  std::string ReadHostFile(const std::string& relative);
  // A fresh temporary folder outside drive A:.
  std::string MakeTempDir();

  // Installs the recording handler; it answers with `answer` (AL) or, when `failCall`,
  // fails the DOS call itself with `failCode`.
  void InstallCritHandler(uint8_t answer = 0, bool failCall = false, uint16_t failCode = 0);

  // Names the current search gives, with their attribute bytes.
  std::vector<std::string> Find(const std::string& pattern, uint8_t mask,
                                std::vector<uint8_t>* attrs = nullptr);

  static constexpr uint16_t kDataSeg = 0x7000;  // a free place in the arena for test data

  MachineConfig config;
  std::vector<CritCall> crit;

 private:
  std::string root_;
  std::vector<std::string> temps_;
  std::unique_ptr<Machine> machine_;
};

}  // namespace zovi::machine::dos::testing
