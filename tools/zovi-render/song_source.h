#pragma once
// Where a job's song and its PDX bank are read from: files on the host, or members of the
// archive the song is in.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdx_bank.h"
#include "render_song.h"

namespace zovi::tools {

// A PDX bank found for a song: a host file, or a member of the song's archive.
struct Bank {
  std::filesystem::path path;  // the file, or archive/path inside it (for messages)
  std::shared_ptr<ArchiveInput> archive;
  size_t member = 0;
};

// The song's bytes as ReadSongInput reads a file; false with a one-line reason.
bool ReadJobSong(const RenderJob& job, std::vector<uint8_t>& mdx, std::string* reason);

// The bank `name`: beside the song (inside its archive for a song in one), then in
// --pdx-dir, then in $DOR.
std::optional<Bank> FindJobBank(const RenderJob& job, const RenderOptions& o,
                                const std::string& name);

// The samples `numbers` of the bank, as ReadPdxSamples reads them.
bool ReadBankSamples(const Bank& bank, const std::vector<int>& numbers, std::vector<PdxEntry>& out,
                     std::string* reason);

}  // namespace zovi::tools
