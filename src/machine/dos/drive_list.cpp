/*
 * Cuts the text at commas into letter and path pairs, with the letters in upper case.
 */
#include "machine/dos/drive_list.h"

namespace zovi::machine::dos {

std::vector<std::pair<char, std::string>> ParseDriveList(std::string_view text) {
  std::vector<std::pair<char, std::string>> drives;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    // Moves past the item before it is checked, so that a skipped entry cannot repeat.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.size() < 3 || item[1] != '=') continue;
    char letter = item[0];
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') continue;
    std::string path(item.substr(2));
    bool replaced = false;
    // A repeated letter keeps its first position: "b=/x,C=/y,B=/z" gives B=/z, C=/y.
    for (auto& d : drives)
      if (d.first == letter) d.second = path, replaced = true;
    if (!replaced) drives.emplace_back(letter, path);
  }
  return drives;
}

}  // namespace zovi::machine::dos
