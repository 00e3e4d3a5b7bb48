#pragma once
// An archive given to zovi-render as an input: a folder of songs read from memory, never
// unpacked. Its songs are every *.MDX member (case-blind) at any depth, by their paths in the
// archive's own tree; each renders to <output folder>/<archive name>/<its path>, tagged with
// the archive's name as the album. A song's bank is looked for beside it inside the archive
// first. Members are read one at a time (the workers share the archive).
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "machine/archive/archive_reader.h"

namespace zovi::tools {

class ArchiveInput {
 public:
  struct Song {
    size_t member;                 // of the reader's members()
    std::filesystem::path inside;  // its path in the archive's tree
  };

  // The archive at `path`, told by its first bytes and its name; nullptr when the file is
  // no archive or cannot be opened.
  static std::shared_ptr<ArchiveInput> Open(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  // The archive's file name without its extension (".tar" too, as in "a.tar.gz"); the whole
  // file name when that leaves "." or "..".
  std::string Name() const;
  // The songs, by their paths in the tree.
  std::vector<Song> Songs() const;
  // Member `index`'s path in the tree.
  std::filesystem::path Inside(size_t index) const;
  // One line for each member moved out of a path that led out of the tree, and one for each
  // limit reached or damage met while listing.
  std::vector<std::string> Notes() const;

  // The bytes of member `index`, refused unread when it holds more than `limit`; false with
  // a one-line reason.
  bool Read(size_t index, size_t limit, std::vector<uint8_t>& bytes, std::string* reason);
  // The file member in the folder of member `beside` named `name` (case-blind in ASCII;
  // ".PDX" added when it has no extension). `name` is Shift-JIS as a song holds it.
  std::optional<size_t> FindBeside(size_t beside, const std::string& name) const;

 private:
  ArchiveInput(std::filesystem::path path, std::unique_ptr<machine::archive::Reader> reader)
      : path_(std::move(path)), reader_(std::move(reader)) {}

  std::filesystem::path path_;
  std::mutex reading_;
  std::unique_ptr<machine::archive::Reader> reader_;
};

// Whether the file at `path` is an archive (a folder to zovi-render).
bool IsArchiveFile(const std::filesystem::path& path);

}  // namespace zovi::tools
