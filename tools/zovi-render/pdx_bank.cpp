/*
 * Turns the bank name held in a song into a host file name, searches directories for it and
 * extracts the samples asked for. Files and banks in memory share one extraction routine, which is
 * given a read function and keeps every request within the bank's size. That routine relies on its
 * caller for the true size, and the read functions do no bounds check of their own.
 */
#include "pdx_bank.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "machine/dos/short_name.h"
#include "platform/driver.h"
#include "platform/pdx_layout.h"

namespace zovi::tools {

namespace {

// Bytes outside A-Z stay as they are, so the multi-byte characters of UTF-8 are not damaged and
// the result does not depend on the locale.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads up to `count` bytes at `at`; the number read (fewer at the end of the file).
bool ReadAt(int fd, uint64_t at, uint8_t* to, size_t count, size_t& got, std::string* reason) {
  got = 0;
  // pread may return less than was asked, so the loop goes on from what it has. A signal's
  // interruption is retried, and 0 means the end of the file.
  while (got < count) {
    const ssize_t n = ::pread(fd, to + got, count - got, off_t(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  return true;
}

// The entries of a bank of `size` bytes read through `read` (at, to, count: never past
// `size`); false when a read fails.
template <typename ReadFn>
bool ReadEntries(uint64_t size, const ReadFn& read, const std::vector<int>& numbers,
                 std::vector<PdxEntry>& out) {
  uint8_t header[platform::kPdxHeaderBytes] =
      {};  // a short bank: the entries past its end hold nothing
  if (!read(0, header, size_t(std::min<uint64_t>(size, sizeof header)))) return false;
  for (int n : numbers) {
    // Numbers outside the header's table are skipped; looking them up would read past the array.
    if (n < 0 || n >= platform::kPdxSamples) continue;
    const auto [start, length] = platform::PdxEntryAt(header, n);
    if (length == 0) continue;
    // Filled with silence first, so that whatever the bank does not hold is already right.
    PdxEntry e{n, std::vector<uint8_t>(length, platform::kAdpcmSilence)};
    // The size checked against the bank: nothing is asked for past its end.
    const size_t held = start < size ? size_t(std::min<uint64_t>(length, size - start)) : 0;
    if (held > 0 && !read(start, e.data.data(), held)) return false;
    out.push_back(std::move(e));
  }
  return true;
}

}  // namespace

std::string PdxFileName(const std::string& name) {
  machine::dos::SjisConverter conv;
  std::string want;
  // A name that cannot be converted is searched for by its raw bytes.
  if (!conv.ToUtf8(name, &want)) want = name;
  want = LowerAscii(want);
  // "BOS" becomes "bos.pdx", while "BOS.PDX" only changes case.
  if (std::filesystem::path(want).extension().empty()) want += ".pdx";
  return want;
}

bool NamesPdx(const std::string& fileName, const std::string& want) {
  return LowerAscii(fileName) == want;
}

std::optional<std::filesystem::path> FindPdx(const std::string& name,
                                             const std::vector<std::filesystem::path>& dirs) {
  if (name.empty()) return std::nullopt;
  const std::string want = PdxFileName(name);
  for (const auto& dir : dirs) {
    std::error_code ec;
    // A directory that cannot be opened gives an empty iteration, and the search moves on. Earlier
    // directories win over later ones.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (NamesPdx(entry.path().filename().string(), want) && entry.is_regular_file(ec))
        return entry.path();
    }
  }
  return std::nullopt;
}

bool ReadPdxSamples(const std::filesystem::path& path, const std::vector<int>& numbers,
                    std::vector<PdxEntry>& out, std::string* reason) {
  out.clear();
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the type is checked on the
  // open descriptor, so it is that of the file being read.
  Fd in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  struct stat st {};
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *reason = "not a regular file";
    return false;
  }
  if (uint64_t(st.st_size) > kMaxPdxBytes) {
    *reason = "larger than 16 MB, more than any PDX bank holds";
    return false;
  }
  return ReadEntries(
      uint64_t(st.st_size),
      [&](uint64_t at, uint8_t* to, size_t count) {
        // The count is not passed on: if the file has shrunk since fstat, the bytes not read keep
        // their fill.
        size_t got = 0;
        return ReadAt(in.fd, at, to, count, got, reason);
      },
      numbers, out);
}

void PdxSamplesOf(const std::vector<uint8_t>& bank, const std::vector<int>& numbers,
                  std::vector<PdxEntry>& out) {
  out.clear();
  // The result is ignored because a copy from memory cannot fail.
  ReadEntries(
      bank.size(),
      [&](uint64_t at, uint8_t* to, size_t count) {
        std::memcpy(to, bank.data() + at, count);
        return true;
      },
      numbers, out);
}

}  // namespace zovi::tools
