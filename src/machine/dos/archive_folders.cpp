/*
 * Presents an archive on the host as a tree of DOS directory entries and hands out its members'
 * bytes. Enter keeps the current reader and tree while the file is unchanged; otherwise it opens a
 * new reader and sorts the flat member list into folders by host name, then copies that tree into
 * nodes with DOS names. Listing and lookup work on those nodes alone, and a node's member index
 * leads Read back to the reader. Enter has to come before Read, and a later Enter may replace all
 * the nodes.
 */
#include "machine/dos/archive_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "machine/archive/archive_kind.h"
#include "machine/dos/inside_drive.h"

namespace zovi::machine::dos {

namespace {

// A folder of the tree while members are sorted into it, children by name.
struct Branch {
  std::map<std::string, std::unique_ptr<Branch>> children;
  int member = -1;
  bool folder = true;
  int64_t mtime = 0;
  uint64_t size = 0;
};

// The folder `name` of `b`, made when missing; nullptr when a file holds that name.
Branch* FolderIn(Branch& b, const std::string& name) {
  // A new name gets an empty slot here, filled with a default Branch: a folder whose mtime stays 0
  // unless a directory member supplies one.
  std::unique_ptr<Branch>& c = b.children[name];
  if (!c) c = std::make_unique<Branch>();
  return c->folder ? c.get() : nullptr;
}

// Needs at least one part in m.parts. For a/b/c.txt the loop goes down through a and b, making
// them if needed, and c.txt is placed below. A member whose path runs through a file's name is
// dropped.
void Place(Branch& root, const archive::Member& m, int index) {
  Branch* dir = &root;
  for (size_t i = 0; dir && i + 1 < m.parts.size(); ++i) dir = FolderIn(*dir, m.parts[i]);
  if (!dir) return;
  if (m.directory) {
    if (Branch* d = FolderIn(*dir, m.parts.back())) d->mtime = m.mtime;
    return;
  }
  std::unique_ptr<Branch>& c = dir->children[m.parts.back()];
  if (c) return;  // the first member of a name is the one listed
  c = std::make_unique<Branch>();
  c->folder = false;
  c->member = index;
  c->mtime = m.mtime;
  c->size = m.size;
}

void Grow(const Branch& b, SjisConverter& conv, ArchiveNode* node) {
  std::vector<std::string> names;
  names.reserve(b.children.size());
  for (const auto& [name, child] : b.children) names.push_back(name);
  std::vector<std::string> dosNames = AssignShortNames(conv, names);
  // Sized once before the recursion, so the reference n stays valid. Both loops walk the same map
  // in the same order, which pairs dosNames[i] with its child.
  node->children.resize(names.size());
  size_t i = 0;
  for (const auto& [name, child] : b.children) {
    ArchiveNode& n = node->children[i];
    n.entry.hostName = name;
    n.entry.dosName = std::move(dosNames[i++]);
    n.entry.attr = child->folder ? kAttrDirectory : kAttrArchive;
    n.entry.size = uint32_t(child->size);
    n.member = child->member;
    SetStamp(child->mtime, &n.entry);
    if (child->folder) Grow(*child, conv, &n);
  }
}

}  // namespace

bool MarkArchive(const std::string& root, const std::string& hostPath, HostEntry* e) {
  if ((e->attr & kAttrDirectory) || !archive::MayBeArchive(e->hostName, e->size)) return false;
  HostFd fd(OpenInside(root, hostPath, O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return false;
  if (archive::KindOfFile(fd.get(), e->hostName) == archive::Kind::None) return false;
  e->attr = uint8_t(kAttrDirectory | (e->attr & kAttrHidden));
  e->size = 0;
  return true;
}

std::vector<HostEntry> ListArchiveFolder(const ArchiveNode& dir) {
  std::vector<HostEntry> entries;
  entries.reserve(dir.children.size());
  for (const ArchiveNode& c : dir.children) entries.push_back(c.entry);
  return entries;
}

const ArchiveNode* ArchiveChild(const ArchiveNode& dir, const std::string& dosName) {
  for (const ArchiveNode& c : dir.children)
    if (c.entry.dosName == dosName) return &c;
  return nullptr;
}

const ArchiveNode* ArchiveFolders::Enter(const std::string& root, const std::string& hostPath,
                                         SjisConverter& conv) {
  HostFd fd(OpenInside(root, hostPath, O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd.ok() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  int64_t mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // The inode catches a file replaced under the same name, size and time; the nanosecond mtime
  // catches a rewrite in place.
  if (reader_ && hostPath == hostPath_ && st.st_dev == dev_ && st.st_ino == ino_ &&
      st.st_size == size_ && mtimeNs == mtimeNs_)
    return &root_;
  archive::Kind kind = archive::KindOfFile(fd.get(), hostPath);
  if (kind == archive::Kind::None) return nullptr;
  // Release passes the descriptor to the reader, so the kind has to be found before this.
  reader_ = archive::Reader::Open(fd.Release(), kind);
  hostPath_ = hostPath;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  mtimeNs_ = mtimeNs;
  BuildTree(conv);
  return &root_;
}

void ArchiveFolders::BuildTree(SjisConverter& conv) {
  Branch top;
  const std::vector<archive::Member>& members = reader_->members();
  for (size_t i = 0; i < members.size(); ++i) Place(top, members[i], int(i));
  root_ = ArchiveNode{};
  root_.entry.attr = kAttrDirectory;
  Grow(top, conv, &root_);
}

MemberOpen ArchiveFolders::Read(const ArchiveNode& file,
                                std::shared_ptr<const std::vector<uint8_t>>* data) {
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  // The index is tested before the cast, since a folder's -1 would become a huge size_t. *data is
  // set only on success.
  if (!reader_ || file.member < 0 ||
      reader_->Read(size_t(file.member), bytes.get()) != archive::ReadStatus::Ok)
    return MemberOpen::Damaged;
  *data = std::move(bytes);
  return MemberOpen::Ok;
}

}  // namespace zovi::machine::dos
