/*
 * Holds the fixture helpers that read the directory list, change directory and fill the list
 * without a disk scan.
 */
#include "browser_fixture.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace zovi::browser {

std::vector<std::string> BrowserTest::Names() {
  std::vector<std::string> names;
  for (int i = 0; i < list().count; ++i) names.emplace_back(list().entries[i].name);
  return names;
}

void BrowserTest::ChDir(const std::string& dosPath) {
  ASSERT_EQ(platform::DosChDir(prog().platform, dosPath.c_str()), 0) << dosPath;
}

// Songs are numbered from 0 again after the directories: FillList(2, 1) gives D000, D001 and
// S000.MDX. The remainder by 1000 keeps numbers to three digits.
void BrowserTest::FillList(int dirs, int songs) {
  FileList& l = list();
  l.count = 0;
  for (int i = 0; i < dirs + songs; ++i) {
    DirEntry& e = l.entries[l.count++];
    const bool dir = i < dirs;
    std::snprintf(e.name, sizeof e.name, dir ? "D%03d" : "S%03d.MDX", (dir ? i : i - dirs) % 1000);
    e.flags = dir ? DE_DIR : 0;
  }
  l.top = l.cursor = l.highlighted = 0;
}

}  // namespace zovi::browser
