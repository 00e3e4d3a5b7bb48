#pragma once
// A fresh machine with one temporary folder mapped as drive A: (also the start directory) and
// a program instance on it. Change `config` before the first use of machine() or program();
// the machine is booted on first use.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "machine/machine.h"
#include "machine/machine_config.h"
#include "program/program.h"

namespace zovi::testing {

class ProgramFixture {
 public:
  ProgramFixture();
  ~ProgramFixture();
  ProgramFixture(const ProgramFixture&) = delete;
  ProgramFixture& operator=(const ProgramFixture&) = delete;

  machine::MachineConfig config;

  machine::Machine& machine();
  program::Program& program();
  const std::filesystem::path& root() const { return root_; }

  // Files and folders below the drive A: folder.
  std::filesystem::path MakeDir(const std::string& relative);
  std::filesystem::path WriteFile(const std::string& relative, const std::string& bytes);

  // Runs `body`, which must end the process; gives its exit status, or nullopt if it returned.
  std::optional<int> ExitStatusOf(const std::function<void()>& body);

  // Every byte the program wrote to standard output since boot, as it wrote them.
  const std::string& StandardOutput();

  // Text VRAM, 1-based column and row: the ANK text of `width` cells, and one attribute.
  std::string TextAt(int column, int row, int width);
  uint8_t AttrAt(int column, int row);

 private:
  std::filesystem::path root_;
  std::unique_ptr<machine::Machine> machine_;
  std::unique_ptr<program::Program> program_;
  std::string stdout_;
};

}  // namespace zovi::testing
