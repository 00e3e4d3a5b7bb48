/*
 * Gives a test its own drive folder, machine and program, the last two built on first request.
 * program() boots the machine through machine(), so either may be called first. Output is copied
 * to stdout_ on its way to the console.
 */
#include "support/program_fixture.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "machine/dos/dos.h"
#include "machine/memory_map.h"
#include "machine/process_exit.h"

namespace zovi::testing {

ProgramFixture::ProgramFixture() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zovi-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so root_ can only be taken from tmpl afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  config.dos.drives = {{'A', root_.string()}};
  config.dos.startDirectory = root_.string();
}

ProgramFixture::~ProgramFixture() {
  // The program points at the machine, and the machine's drive A: is the folder, so they go in
  // that order. The error code keeps a failed removal from throwing out of the destructor.
  program_.reset();
  machine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

machine::Machine& ProgramFixture::machine() {
  if (!machine_) {
    machine_ = std::make_unique<machine::Machine>(config);
    // Standard output as the program wrote it, before the console interprets it.
    auto console = machine_->dos().output;
    // Captures this, so the fixture must stay where it is while the machine lives.
    machine_->dos().output = [this, console](const uint8_t* bytes, size_t n) {
      stdout_.append(reinterpret_cast<const char*>(bytes), n);
      if (console) console(bytes, n);
    };
  }
  return *machine_;
}

program::Program& ProgramFixture::program() {
  if (!program_) {
    program_ = std::make_unique<program::Program>();
    program_->platform.machine = &machine();
  }
  return *program_;
}

std::filesystem::path ProgramFixture::MakeDir(const std::string& relative) {
  std::filesystem::path dir = root_ / relative;
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path ProgramFixture::WriteFile(const std::string& relative,
                                                const std::string& bytes) {
  std::filesystem::path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::optional<int> ProgramFixture::ExitStatusOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const machine::ProcessExit& exit) {
    // The exit arrives as an exception; other exceptions pass through to the test.
    return exit.status;
  }
  return std::nullopt;
}

const std::string& ProgramFixture::StandardOutput() {
  machine();
  return stdout_;
}

std::string ProgramFixture::TextAt(int column, int row, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) {
    // Each cell is two bytes, 80 to a row: column 3, row 2 is (80 + 2) * 2 = 164.
    uint16_t cell = uint16_t((row - 1) * 80 + column - 1 + i) * 2;
    text += char(machine().memory().Read8(machine::FarPtr{machine::kTextCodeSeg, cell}));
  }
  return text;
}

uint8_t ProgramFixture::AttrAt(int column, int row) {
  uint16_t cell = uint16_t((row - 1) * 80 + column - 1) * 2;
  return machine().memory().Read8(machine::FarPtr{machine::kTextAttrSeg, cell});
}

}  // namespace zovi::testing
