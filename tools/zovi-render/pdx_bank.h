#pragma once
// Finding and reading the PDX bank a song names: beside the song (case-blind, ".PDX" added
// when the name has no extension), then in the given directories.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zovi::tools {

// The host file name the bank `name` (Shift-JIS, as a song holds it) is looked for under:
// in UTF-8 as host names are, ASCII letters in lower case, ".pdx" added when it has no
// extension.
std::string PdxFileName(const std::string& name);
// Whether the host file name `fileName` is `want` (PdxFileName's) in any case of its letters.
bool NamesPdx(const std::string& fileName, const std::string& want);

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
