/*
 * Hands out the lowest free handle and closes the descriptors it holds, in Close or at
 * destruction. A pointer from Get stays usable until its handle is closed and reused.
 */
#include "machine/dos/file_table.h"

#include <unistd.h>

namespace zovi::machine::dos {

FileTable::~FileTable() {
  for (auto& f : files_)
    if (f.fd >= 0) ::close(f.fd);
}

int FileTable::Add(const OpenFile& file) {
  for (int h = kFirstFileHandle; h < kMaxHandles; ++h) {
    if (!files_[h].InUse()) {
      files_[h] = file;
      return h;
    }
  }
  return -1;
}

OpenFile* FileTable::Get(int handle) {
  if (handle < kFirstFileHandle || handle >= kMaxHandles || !files_[handle].InUse()) return nullptr;
  return &files_[handle];
}

bool FileTable::Close(int handle) {
  OpenFile* f = Get(handle);
  if (!f) return false;
  // An archive member has no descriptor; resetting the slot releases its bytes.
  if (f->fd >= 0) ::close(f->fd);
  *f = OpenFile{};
  return true;
}

bool FileTable::HasFree() const {
  for (int h = kFirstFileHandle; h < kMaxHandles; ++h)
    if (!files_[h].InUse()) return true;
  return false;
}

}  // namespace zovi::machine::dos
