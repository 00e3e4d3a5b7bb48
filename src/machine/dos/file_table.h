#pragma once
// The process's file handles. 0-4 are the standard devices (input, output, error, AUX,
// PRN); files get 5 and up, at most 20 handles in all as DOS gives a process by default.
// Each file handle is a host file descriptor, or a member of an archive held in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zovi::machine::dos {

constexpr int kMaxHandles = 20;
constexpr int kFirstFileHandle = 5;

struct OpenFile {
  int fd = -1;
  int drive = 0;
  uint8_t access = 0;  // 0 read, 1 write, 2 read and write
  std::string hostPath;
  std::shared_ptr<const std::vector<uint8_t>> data;  // an archive member: its bytes
  uint32_t position = 0;                             // and the place in them
  bool InUse() const { return fd >= 0 || data != nullptr; }
};

class FileTable {
 public:
  FileTable() : files_(kMaxHandles) {}
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // The handle now holding `file`, or -1 when all are in use (the descriptor stays open).
  int Add(const OpenFile& file);
  OpenFile* Get(int handle);
  bool Close(int handle);
  bool HasFree() const;

 private:
  std::vector<OpenFile> files_;
};

}  // namespace zovi::machine::dos
