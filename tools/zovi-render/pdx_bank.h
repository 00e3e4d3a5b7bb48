#pragma once
// Finding and reading the PDX bank a song names: beside the song (case-blind, ".PDX" added
// when the name has no extension), then in the given directories.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zovi::tools {

std::optional<std::filesystem::path> FindPdx(const std::string& name,
                                             const std::vector<std::filesystem::path>& dirs);

struct PdxEntry {
  int number = 0;
  std::vector<uint8_t> data;
};

// The 96 entries of a bank that hold data, cut to 65 535 bytes each; entries that point
// outside the file are skipped.
std::vector<PdxEntry> ReadPdx(const std::vector<uint8_t>& file);

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& out);

}  // namespace zovi::tools
