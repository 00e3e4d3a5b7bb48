#pragma once
// The tags of a rendered song: TITLE, the first line of its MDX title as the window's title
// shows it (machine/chargen/title_line.h); ALBUM, the name of the folder holding it;
// COMMENT, the PDX bank it names ("PDX: name", with " (not found)" when it was missing;
// none when the song names none).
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

// A host name as UTF-8: invalid bytes and control characters (C0, DEL, C1) left out.
std::string CleanUtf8(const std::string& text);
// A line for the terminal holding song or file names or what a song holds: as CleanUtf8,
// but what it leaves out is written as \xNN, so no byte of it can start a terminal sequence.
std::string Printable(const std::string& text);

}  // namespace zovi::tools
