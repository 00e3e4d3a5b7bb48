#pragma once
// The drive list of ZOVI_DRIVES: "B=/media/usb,C=/srv/mdx". Each entry is a drive letter
// (either case), "=", and a host directory. Entries without a letter, "=" or a path are
// skipped; a letter given twice keeps its last path.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zovi::machine::dos {

std::vector<std::pair<char, std::string>> ParseDriveList(std::string_view text);

}  // namespace zovi::machine::dos
