#pragma once
// Archives as read-only folders of a drive (archive/archive_reader.h reads them).
//
// A regular file on a drive whose first bytes are an archive's (archive/archive_kind.h) is
// a directory to DOS: listed with the directory attribute under the 8.3 name any file of its
// host name gets, entered by chdir, walked through by every path. Inside it, its members'
// folders are folders and its members files, each with the DOS name a host file of that
// name would get; "." and ".." lead back out as from any folder.
//
// One archive is held at a time, with its index and tree, for as long as DOS keeps going
// into it; another archive, or the same file changed on the host, is read anew. Members are
// read whole into memory when opened, never written anywhere.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/archive/archive_reader.h"
#include "machine/dos/host_directory.h"

namespace zovi::machine::dos {

struct ArchiveNode {
  HostEntry entry;                    // hostName: the member's name in UTF-8
  int member = -1;                    // its place in the reader's members; -1 for a folder
  std::vector<ArchiveNode> children;  // in the byte order of their names
};

// Makes `e`, a host entry of the file at `hostPath` on the drive with root `root`, a
// directory when the file is an archive; true when it is one.
bool MarkArchive(const std::string& root, const std::string& hostPath, HostEntry* e);

// The entries of an archive folder, as a host folder's list.
std::vector<HostEntry> ListArchiveFolder(const ArchiveNode& dir);
// The child of `dir` whose DOS name is `dosName` (upper case), or nullptr.
const ArchiveNode* ArchiveChild(const ArchiveNode& dir, const std::string& dosName);

enum class MemberOpen { Ok, Damaged };

class ArchiveFolders {
 public:
  // The root folder of the archive at `hostPath` on the drive with root `root`; nullptr
  // when the file cannot be opened there. Valid until the next call.
  const ArchiveNode* Enter(const std::string& root, const std::string& hostPath,
                           SjisConverter& conv);
  // The data of a file of the archive last entered.
  MemberOpen Read(const ArchiveNode& file, std::shared_ptr<const std::vector<uint8_t>>* data);

 private:
  void BuildTree(SjisConverter& conv);

  std::string hostPath_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
  int64_t mtimeNs_ = 0;
  std::unique_ptr<archive::Reader> reader_;
  ArchiveNode root_;
};

}  // namespace zovi::machine::dos
