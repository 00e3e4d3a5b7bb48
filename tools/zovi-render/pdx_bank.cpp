/*
 * Turns a bank name into a path, a path into bytes, and bytes into separate samples. FindPdx only
 * locates the file; its caller loads it with ReadFile and passes the buffer to ReadPdx. The three
 * share no state, and ReadPdx copies each sample, so its results outlive the buffer.
 */
#include "pdx_bank.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace zovi::tools {

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::optional<std::filesystem::path> FindPdx(const std::string& name,
                                             const std::vector<std::filesystem::path>& dirs) {
  if (name.empty()) return std::nullopt;
  std::string want = Lower(name);
  // "DRUMS" becomes "drums.pdx", while "drums.bin" keeps its own extension.
  if (std::filesystem::path(want).extension().empty()) want += ".pdx";
  for (const auto& dir : dirs) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (Lower(entry.path().filename().string()) == want && entry.is_regular_file(ec))
        return entry.path();
    }
  }
  return std::nullopt;
}

std::vector<PdxEntry> ReadPdx(const std::vector<uint8_t>& file) {
  std::vector<PdxEntry> out;
  auto be32 = [&](size_t at) {
    return uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
           file[at + 3];
  };
  // Stops where the table no longer fits: a 20-byte file has room for entries 0 and 1 only.
  for (int i = 0; i < 96 && size_t(8 * i + 8) <= file.size(); ++i) {
    const uint32_t start = be32(size_t(8 * i)), length = be32(size_t(8 * i + 4));
    if (length == 0 || start >= file.size()) continue;
    // The subtraction cannot wrap, as start is already below the file size. Start 1000 and length
    // 500 in a 1200-byte file give 200 bytes.
    const size_t n = std::min<size_t>({length, file.size() - start, 0xFFFF});
    out.push_back(
        PdxEntry{i, std::vector<uint8_t>(file.begin() + start, file.begin() + start + n)});
  }
  return out;
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace zovi::tools
