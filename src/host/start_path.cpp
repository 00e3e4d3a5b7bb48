#include "host/start_path.h"

#include <filesystem>
#include <vector>

#include "machine/dos/archive_folders.h"
#include "machine/dos/drives.h"

namespace zovi::host {
namespace {

namespace dos = machine::dos;
namespace fs = std::filesystem;

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The child of `dir` named `name`: a member's own name first, then a DOS name.
const dos::ArchiveNode* ChildNamed(const dos::ArchiveNode& dir, const std::string& name) {
  for (const dos::ArchiveNode& c : dir.children)
    if (c.entry.hostName == name) return &c;
  return dos::ArchiveChild(dir, AsciiUpper(name));
}

// The node that `parts` lead to from an archive's root, with the DOS name of each step;
// nullptr when a part is not there or a file stands before the last one.
const dos::ArchiveNode* MemberAt(const dos::ArchiveNode& root,
                                 const std::vector<std::string>& parts,
                                 std::vector<std::string>* dosNames) {
  const dos::ArchiveNode* node = &root;
  for (const std::string& part : parts) {
    if (node->member >= 0) return nullptr;
    node = ChildNamed(*node, part);
    if (!node) return nullptr;
    dosNames->push_back(node->entry.dosName);
  }
  return node;
}

// Splits `path` into the longest leading part that exists on the host and the names after
// it; false when nothing of it exists.
bool SplitAtHost(fs::path path, fs::path* existing, std::vector<std::string>* rest) {
  std::error_code ec;
  while (!fs::exists(path, ec)) {
    const fs::path parent = path.parent_path();
    if (parent == path || !path.has_filename()) return false;
    rest->insert(rest->begin(), path.filename().string());
    if (parent.empty()) return false;
    path = parent;
  }
  *existing = path;
  return true;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : "\\") + p;
  return text;
}

}  // namespace

std::optional<ArchiveStart> FindThroughArchive(const std::string& host,
                                               const machine::DosSettings& settings) {
  fs::path path = fs::path(host).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();  // "ARC.ZIP/SUB/"
  fs::path file;
  std::vector<std::string> rest;
  std::error_code ec;
  if (!SplitAtHost(path, &file, &rest) || rest.empty() || !fs::is_regular_file(file, ec))
    return std::nullopt;
  const fs::path real = fs::canonical(file, ec);
  dos::Drives drives(settings);
  dos::SjisConverter conv;
  std::optional<dos::DosPath> at = ec ? std::nullopt : drives.FromHost(real.string(), conv);
  if (!at || at->parts.empty()) return std::nullopt;
  const std::string& root = drives.Root(at->drive);
  dos::HostEntry entry;
  entry.hostName = real.filename().string();
  entry.size = uint32_t(std::min<uintmax_t>(fs::file_size(real, ec), UINT32_MAX));
  dos::ArchiveFolders archives;
  const dos::ArchiveNode* top = dos::MarkArchive(root, real.string(), &entry)
                                    ? archives.Enter(root, real.string(), conv)
                                    : nullptr;
  std::vector<std::string> names{at->parts.back()};
  const dos::ArchiveNode* node = top ? MemberAt(*top, rest, &names) : nullptr;
  if (!node) return std::nullopt;
  const std::string folderMark = node->member < 0 ? "\\" : "";
  return ArchiveStart{
      real.parent_path().string(), Joined(names) + folderMark,
      dos::DosPathText(*at) + "\\" + Joined({names.begin() + 1, names.end()}) + folderMark};
}

bool DosFinds(const std::string& text, const machine::DosSettings& settings) {
  dos::Drives drives(settings);
  dos::SjisConverter conv;
  std::string trimmed = text;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/') &&
         trimmed[trimmed.size() - 2] != ':')
    trimmed.pop_back();
  std::optional<dos::DosPath> path = drives.Parse(trimmed);
  if (!path) return false;
  dos::Resolved r = drives.Walk(*path, false, conv);
  if (r.status == dos::Resolve::NotReady) return true;
  if (r.status != dos::Resolve::Ok) return false;
  if (r.archive.empty()) return true;
  // On through the archive as DOS walks it: by the DOS names of its members only.
  dos::ArchiveFolders archives;
  const dos::ArchiveNode* node = archives.Enter(drives.Root(path->drive), r.archive, conv);
  for (size_t i = r.archiveDepth; node && i < path->parts.size(); ++i)
    node = node->member < 0 ? dos::ArchiveChild(*node, path->parts[i]) : nullptr;
  return node != nullptr;
}

}  // namespace zovi::host
