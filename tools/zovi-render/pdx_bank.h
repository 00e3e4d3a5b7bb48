#pragma once
// Finding and reading the PDX bank a song names: the file DOS finds under the name zovi opens,
// beside the song, then in the given directories.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zovi::tools {

// The DOS name zovi opens for the bank `name` (Shift-JIS, as a song holds it): ".PDX" added
// unless its fourth character from the end is a dot, letters in upper case as DOS takes them.
std::string PdxDosName(const std::string& name);

// The file in one of `dirs` (the first that holds one) whose DOS name is the bank's, as DOS
// names the folder's files (machine/dos/host_directory.h).
std::optional<std::filesystem::path> FindPdx(const std::string& name,
                                             const std::vector<std::filesystem::path>& dirs);

// No real bank comes near this; a larger file is refused unread.
inline constexpr uint64_t kMaxPdxBytes = 16u << 20;

struct PdxEntry {
  int number = 0;
  std::vector<uint8_t> data;
};

// The samples `numbers` (0..95) of the bank at `path`, as zovi's loader sends them: the
// header's length, 65 535 bytes at most, the bytes the file holds from the entry's start and
// ADPCM silence past its end; an entry of length 0 is left out. Only the header and those
// samples are read. False with a one-line reason when the bank is not a regular file, is
// larger than kMaxPdxBytes or cannot be read.
bool ReadPdxSamples(const std::filesystem::path& path, const std::vector<int>& numbers,
                    std::vector<PdxEntry>& out, std::string* reason);
// The same from a bank held in memory (a member of an archive).
void PdxSamplesOf(const std::vector<uint8_t>& bank, const std::vector<int>& numbers,
                  std::vector<PdxEntry>& out);

}  // namespace zovi::tools
