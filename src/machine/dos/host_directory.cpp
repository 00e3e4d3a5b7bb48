/*
 * Reads a host directory into entries with DOS names and attributes. ListHostDirectory gathers and
 * sorts the names, Describe drops those DOS is not to see, and AssignShortNames then names the
 * rest as one group. DOS names therefore belong to one listing, and FindEntry searches just the
 * listing it is given.
 */
#include "machine/dos/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "machine/dos/inside_drive.h"

namespace zovi::machine::dos {

namespace {

// Fills attribute, size and stamp of the entry named e->hostName in the folder `dirFd` (host
// path `path`); false when the entry is not to be listed.
bool Describe(int dirFd, const std::string& path, const std::string& root, HostEntry* e) {
  struct stat st {};
  if (fstatat(dirFd, e->hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    // Reached as DOS calls reach it: a link that leads out of the drive is not there.
    HostFd target(OpenInside(root, path, O_PATH));
    // fstat overwrites the link's own data, so the type, size, mode and time used below are the
    // target's.
    if (!target.ok() || fstat(target.get(), &st) != 0) return false;
  }
  if (S_ISDIR(st.st_mode)) {
    e->attr = kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    e->attr = kAttrArchive;
    e->size = st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size);
  } else {
    return false;
  }
  // Read-only means no write bit for anyone: mode 0555 gets the attribute, 0644 does not.
  if ((st.st_mode & 0222) == 0) e->attr |= kAttrReadOnly;
  if (e->hostName[0] == '.') e->attr |= kAttrHidden;
  SetStamp(st.st_mtime, e);
  return true;
}

}  // namespace

void SetStamp(int64_t seconds, HostEntry* e) {
  time_t t = time_t(seconds);
  struct tm tm {};
  localtime_r(&t, &tm);
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  // 4 March 1995, 10:20:31 gives 15 << 9 | 3 << 5 | 4 = 7780 here and 10 << 11 | 20 << 5 | 15 =
  // 21135 for the time. Only the year is clamped; month and day stay as they were.
  e->date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  e->time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// The slash after the root is checked as well, so /srv/mdx2 is not inside /srv/mdx.
bool IsInside(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

bool ListHostDirectory(const std::string& dir, const std::string& root, SjisConverter& conv,
                       std::vector<HostEntry>* entries) {
  HostFd fd(OpenInside(root, dir, O_RDONLY | O_DIRECTORY));
  if (!fd.ok()) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> d(fdopendir(fd.get()), closedir);
  if (!d) return false;
  // Released only after fdopendir has succeeded; on failure HostFd still closes the descriptor.
  fd.Release();  // the stream owns it now
  std::vector<std::string> names;
  while (dirent* de = readdir(d.get())) {
    std::string n = de->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  // readdir promises no order, so sorting gives AssignShortNames the same sequence for the same
  // set of names.
  std::sort(names.begin(), names.end());
  std::string prefix = dir == "/" ? dir : dir + "/";
  std::vector<HostEntry> listed;
  listed.reserve(names.size());
  for (auto& n : names) {
    HostEntry e;
    e.hostName = std::move(n);
    if (Describe(dirfd(d.get()), prefix + e.hostName, root, &e)) listed.push_back(std::move(e));
  }
  std::vector<std::string> hostNames;
  hostNames.reserve(listed.size());
  for (auto& e : listed) hostNames.push_back(e.hostName);
  std::vector<std::string> dosNames = AssignShortNames(conv, hostNames);
  for (size_t i = 0; i < listed.size(); ++i) listed[i].dosName = std::move(dosNames[i]);
  *entries = std::move(listed);
  return true;
}

const HostEntry* FindEntry(const std::vector<HostEntry>& entries, const std::string& dosName) {
  for (const auto& e : entries)
    if (e.dosName == dosName) return &e;
  return nullptr;
}

bool IsReadOnlyDirectory(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) == 0 || access(dir.c_str(), W_OK) != 0;
}

bool IsReadableDirectory(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Listing needs read permission and entering needs search permission. The mode bits are tested
  // too, as access lets a privileged process read a folder that has none.
  return (st.st_mode & 0444) != 0 && access(dir.c_str(), R_OK | X_OK) == 0;
}

}  // namespace zovi::machine::dos
