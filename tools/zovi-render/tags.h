#pragma once
// The tags of a rendered song: TITLE, the first line of its MDX title turned from Shift-JIS
// into UTF-8; ALBUM, the name of the folder holding it; COMMENT, the PDX bank it names
// ("PDX: name", with " (not found)" when it was missing; none when the song names none).
// Every text is valid UTF-8 without control characters; what cannot be turned is left out.
#include <filesystem>
#include <string>

namespace zovi::tools {

struct Tags {
  std::string title, album, comment;
};

// `pdxFound`: the bank was found (the comment says so when it was not).
Tags TagsFor(const std::filesystem::path& song, const std::string& mdxTitle,
             const std::string& pdxName, bool pdxFound);

// The first line of a Shift-JIS text as UTF-8, PC-98 characters as their look-alikes,
// without control characters, spaces trimmed at both ends.
std::string TitleLine(const std::string& sjis);
// A host name as UTF-8: invalid bytes and control characters left out.
std::string CleanUtf8(const std::string& text);

}  // namespace zovi::tools
