#pragma once
// The file an output is written to until it is whole: beside the output, under a name made
// new for it (".NAME.XXXXXXXX.EXT", the X random), created exclusively and without following
// a link, so nothing planted under that name is written through; renamed over the output when
// whole, removed otherwise. It is open for reading and writing, so that what is known only
// when it is whole can be put in before it is in place. Its mode is what a new file gets (0666
// less the umask).
#include <filesystem>
#include <string>

namespace zovi::host {

class PartFile {
 public:
  PartFile() = default;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile();  // closes and removes a file not renamed into place

  // Creates the file for `target`; false with the system's reason.
  bool Create(const std::filesystem::path& target, std::string* reason);
  const std::filesystem::path& Path() const { return path_; }
  int Fd() const { return fd_; }
  // The descriptor goes to a caller that closes it (and checks the close) before Commit.
  int TakeFd();
  // Closes the descriptor if still held (checked) and renames the file over the target;
  // false with the reason, the file then removed.
  bool Commit(std::string* reason);

 private:
  std::filesystem::path target_, path_;
  int fd_ = -1;
};

}  // namespace zovi::host
