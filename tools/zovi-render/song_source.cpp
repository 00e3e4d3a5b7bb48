/*
 * Hides from callers whether a song and its bank are host files or archive members. FindJobBank
 * settles that once in the Bank it returns, and ReadBankSamples follows the archive pointer kept
 * there.
 */
#include "song_source.h"

#include <cstdlib>

#include "archive_input.h"
#include "song_input.h"

namespace zovi::tools {

namespace fs = std::filesystem;

bool ReadJobSong(const RenderJob& job, std::vector<uint8_t>& mdx, std::string* reason) {
  if (!job.archive) return ReadSongInput(job.song.string(), mdx, reason);
  return job.archive->Read(job.member, kMaxSongBytes, mdx, reason);
}

std::optional<Bank> FindJobBank(const RenderJob& job, const RenderOptions& o,
                                const std::string& name) {
  std::vector<fs::path> dirs;
  if (job.archive) {
    // A bank inside the archive wins; if there is none, the search goes on in the host folders
    // below.
    if (const auto member = job.archive->FindBeside(job.member, name))
      return Bank{job.archive->path() / job.archive->Inside(*member), job.archive, *member};
  } else {
    // A bare "song.mdx" has an empty parent path, so the current folder stands in for it.
    dirs.push_back(job.song.parent_path().empty() ? fs::path(".") : job.song.parent_path());
  }
  if (!o.pdxDir.empty()) dirs.emplace_back(o.pdxDir);
  if (const char* dor = std::getenv("DOR")) dirs.emplace_back(dor);
  if (const auto file = FindPdx(name, dirs)) return Bank{*file, nullptr, 0};
  return std::nullopt;
}

bool ReadBankSamples(const Bank& bank, const std::vector<int>& numbers, std::vector<PdxEntry>& out,
                     std::string* reason) {
  if (!bank.archive) return ReadPdxSamples(bank.path, numbers, out, reason);
  // A member is read whole, at most kMaxPdxBytes, before its samples are picked out.
  std::vector<uint8_t> bytes;
  if (!bank.archive->Read(bank.member, kMaxPdxBytes, bytes, reason)) return false;
  PdxSamplesOf(bytes, numbers, out);
  return true;
}

}  // namespace zovi::tools
