#pragma once
// A machine with drive A: on a temporary folder and a program on it, with helpers to look
// at the directory list and at its rows on the text screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/file_list.h"
#include "program/program.h"
#include "support/program_fixture.h"

namespace zovi::browser {

class BrowserTest : public ::testing::Test {
 protected:
  testing::ProgramFixture env;

  program::Program& prog() { return env.program(); }
  FileList& list() { return prog().fileList; }

  // Names of entries 0 to count - 1.
  std::vector<std::string> Names();
  // Changes the current directory of the program (a DOS path).
  void ChDir(const std::string& dosPath);
  // Fills the list by hand: `dirs` directory entries named D000... then `songs` songs S000...
  void FillList(int dirs, int songs);

  // Text of list row `row` (1 to 6) on the screen, and one attribute byte in it.
  std::string ListRow(int row) { return env.TextAt(1, 17 + row, 80); }
  uint8_t ListAttr(int column, int row) { return env.AttrAt(column, 17 + row); }
  // Text of the ten-column cell of list position p (0 to 47).
  std::string Cell(int p) { return env.TextAt((p % 8) * 10 + 1, 18 + p / 8, 10); }
};

// Attribute bytes of the list styles.
constexpr uint8_t kYellow = 0xC1, kCyan = 0xA1, kWhite = 0xE1;
constexpr uint8_t kYellowReverse = 0xC5, kCyanReverse = 0xA5;

}  // namespace zovi::browser
