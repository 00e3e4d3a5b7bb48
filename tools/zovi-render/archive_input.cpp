/*
 * Presents the songs inside an archive as though they lay in a folder. IsArchiveFile decides
 * whether a path is an archive, and Open then gives a shared object around one reader. Songs picks
 * the MDX members, and the member index it hands out is what Inside, Read and FindBeside take. The
 * member list is looked at without a lock, while reading a member's bytes goes through one mutex,
 * since worker threads share the reader.
 */
#include "archive_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "pdx_bank.h"

namespace zovi::tools {

namespace {

namespace fs = std::filesystem;
namespace archive = machine::archive;

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first: without it the unsigned subtraction would wrap for a name shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

fs::path Joined(const std::vector<std::string>& parts) {
  fs::path p;
  for (const std::string& part : parts) p /= part;
  return p;
}

}  // namespace

std::shared_ptr<ArchiveInput> ArchiveInput::Open(const fs::path& path) {
  std::unique_ptr<archive::Reader> reader = archive::Reader::OpenPath(path.string());
  if (!reader) return nullptr;
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<ArchiveInput>(new ArchiveInput(path, std::move(reader)));
}

std::string ArchiveInput::Name() const {
  std::string name = path_.filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  // A second suffix goes too: "a.tar.gz" is "a.tar" by now and becomes "a". A name that is just
  // ".tar" stays, as nothing would be left of it.
  if (EndsWith(LowerAscii(name), ".tar") && name.size() > 4) name.resize(name.size() - 4);
  // "...zip" would name "..", a folder outside the output folder: the file's name is kept.
  if (name == "." || name == "..") return path_.filename().string();
  return name;
}

std::vector<ArchiveInput::Song> ArchiveInput::Songs() const {
  std::vector<Song> songs;
  const std::vector<archive::Member>& members = reader_->members();
  for (size_t i = 0; i < members.size(); ++i)
    if (!members[i].directory && EndsWith(LowerAscii(members[i].parts.back()), ".mdx"))
      songs.push_back({i, Inside(i)});
  // Each entry carries its member index, so sorting by path does not lose the link to the reader's
  // list.
  std::sort(songs.begin(), songs.end(),
            [](const Song& a, const Song& b) { return a.inside < b.inside; });
  return songs;
}

fs::path ArchiveInput::Inside(size_t index) const {
  return Joined(reader_->members().at(index).parts);
}

std::vector<std::string> ArchiveInput::Notes() const {
  const std::string at = path_.string() + ": ";
  std::vector<std::string> lines;
  for (const archive::Member& m : reader_->members())
    if (m.moved)
      lines.push_back(at + "the member \"" + m.stored + "\" leads out of the archive: taken as " +
                      Joined(m.parts).string());
  const unsigned notes = reader_->notes();
  const std::string mib = std::to_string(archive::kMaxMemberBytes >> 20);
  if (notes & archive::kNoteMemberTooLarge)
    lines.push_back(at + "members over " + mib + " MiB are left out");
  if (notes & archive::kNoteTooManyEntries)
    lines.push_back(at + "read up to its " + std::to_string(archive::kMaxEntries) +
                    "th entry; the rest is left out");
  if (notes & archive::kNoteTooLarge)
    lines.push_back(at + "read until its members held " +
                    std::to_string(archive::kMaxTotalBytes >> 20) + " MiB; the rest is left out");
  if (notes & archive::kNoteDamaged)
    lines.push_back(at + "damaged or cut short: only the members before the damage are read");
  return lines;
}

bool ArchiveInput::Read(size_t index, size_t limit, std::vector<uint8_t>& bytes,
                        std::string* reason) {
  bytes.clear();
  // The listed size is checked before the lock is taken, so an oversized member costs the other
  // threads no wait. In the message, a limit of 65535 gives 65536 >> 10, that is 64 KB.
  if (reader_->members().at(index).size > limit) {
    *reason = "larger than " + std::to_string((limit + 1) >> 10) + " KB";
    return false;
  }
  std::lock_guard<std::mutex> lock(reading_);
  if (reader_->Read(index, &bytes) != archive::ReadStatus::Ok) {
    *reason = "archive damaged";
    return false;
  }
  return true;
}

std::optional<size_t> ArchiveInput::FindBeside(size_t beside, const std::string& name) const {
  if (name.empty()) return std::nullopt;
  const std::string want = PdxFileName(name);
  const std::vector<archive::Member>& members = reader_->members();
  const std::vector<std::string>& song = members.at(beside).parts;
  for (size_t i = 0; i < members.size(); ++i) {
    const std::vector<std::string>& p = members[i].parts;
    // Same folder means the same depth and equal parts up to the last one. The depth must be
    // compared first, because std::equal reads as many parts of the song's path as the candidate
    // has. With several matches the lowest index wins.
    if (members[i].directory || p.size() != song.size() ||
        !std::equal(p.begin(), p.end() - 1, song.begin()) || !NamesPdx(p.back(), want))
      continue;
    return i;
  }
  return std::nullopt;
}

bool IsArchiveFile(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !machine::archive::MayBeArchive(path.filename().string(), uint64_t(st.st_size)))
    return false;
  // O_NONBLOCK keeps the open from hanging should the path have become a FIFO since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const machine::archive::Kind kind = machine::archive::KindOfFile(fd, path.string());
  ::close(fd);
  return kind != machine::archive::Kind::None;
}

}  // namespace zovi::tools
