/*
 * Turns DOS paths into host paths and back. The constructor fills the drive table first, because
 * picking the start directory searches it. After that a path goes through Parse, which applies the
 * current directory and "..", and Walk, which matches DOS names against host listings level by
 * level. The current directory is kept as two lists, DOS names and host paths, that must match
 * index by index, because Walk pairs them up.
 */
#include "machine/dos/drives.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "machine/chargen/sjis.h"
#include "machine/dos/archive_folders.h"

namespace zovi::machine::dos {

namespace {

// When realpath fails the path is kept as given, so a drive whose folder is missing stays mapped
// and Ready refuses it.
std::string Canonical(const std::string& host) {
  char real[PATH_MAX];
  return realpath(host.c_str(), real) ? std::string(real) : host;
}

std::string HostCwd(const DosSettings& s) {
  if (!s.startDirectory.empty()) return s.startDirectory;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("/");
}

}  // namespace

std::vector<std::string> SplitDos(std::string_view s) {
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t c = uint8_t(s[i]);
    // Both bytes are copied before the separator test, so 83h 5Ch stays one character. A lead byte
    // at the very end has no partner and is kept alone.
    if (chargen::IsSjisLead(c) && i + 1 < s.size()) {
      cur.push_back(s[i]);
      cur.push_back(s[++i]);
    } else if (c == '\\' || c == '/') {
      parts.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(char(c));
    }
  }
  parts.push_back(std::move(cur));
  return parts;
}

size_t JoinedLength(const std::vector<std::string>& parts) {
  size_t n = parts.empty() ? 0 : parts.size() - 1;
  for (const std::string& p : parts) n += p.size();
  return n;
}

Drives::Drives(const DosSettings& settings) {
  roots_[0] = std::string(1, '/');
  for (const auto& [letter, host] : settings.drives) {
    int d = (letter >= 'a' ? letter - 'a' : letter - 'A');
    if (d >= 0 && d < kMaxDrives && !host.empty()) roots_[d] = host;
  }
  for (int d = 0; d < kMaxDrives; ++d) {
    if (roots_[d].empty()) continue;
    roots_[d] = Canonical(roots_[d]);
    count_ = d + 1;
    if (!Exists(current_)) current_ = d;
  }
  StartIn(Canonical(HostCwd(settings)));
}

void Drives::StartIn(const std::string& host) {
  SjisConverter conv;
  std::optional<DosPath> start = FromHost(host, conv);
  // A folder no drive covers, or one that cannot be followed down through the listings, leaves the
  // start at the current drive's root.
  if (!start) return;
  if (JoinedLength(start->parts) > kMaxCurDirLength) {
    if (int d = FreeLetter(); d >= 0) {
      // The new drive's current directory is still empty, so the run starts at its root. count_
      // must cover the letter too, or Exists would deny the drive.
      roots_[d] = host;
      count_ = std::max(count_, d + 1);
      current_ = d;
      return;
    }
    while (JoinedLength(start->parts) > kMaxCurDirLength) {
      start->parts.pop_back();
      start->hostLevels.pop_back();
    }
  }
  current_ = start->drive;
  SetCurDir(start->drive, start->parts, start->hostLevels);
}

// With A and C mapped, count_ is 3 and D is taken. The gap at B is used only when Z is mapped:
// count_ is then 26 and the first loop has nothing to try.
int Drives::FreeLetter() const {
  for (int d = count_; d < kMaxDrives; ++d)
    if (roots_[d].empty()) return d;
  for (int d = 0; d < count_; ++d)
    if (roots_[d].empty()) return d;
  return -1;
}

bool Drives::Exists(int drive) const {
  return drive >= 0 && drive < count_ && !roots_[drive].empty();
}

bool Drives::Select(int drive) {
  if (!Exists(drive)) return false;
  current_ = drive;
  return true;
}

bool Drives::Ready(int drive) const {
  return Exists(drive) && IsReadableDirectory(roots_[drive]);
}

std::string Drives::CurDirText(int drive) const {
  std::string text;
  for (const auto& p : curDirs_[drive]) {
    if (!text.empty()) text += '\\';
    text += p;
  }
  return text;
}

std::optional<DosPath> Drives::Parse(std::string_view path) const {
  DosPath out;
  out.drive = current_;
  if (path.size() >= 2 && path[1] == ':' && !chargen::IsSjisLead(uint8_t(path[0]))) {
    char l = path[0];
    out.drive = (l >= 'a' && l <= 'z') ? l - 'a' : l - 'A';
    path.remove_prefix(2);
  }
  if (!Exists(out.drive)) return std::nullopt;
  bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  // "C:SONG" has no separator after the colon, so it starts from C's own current directory,
  // whichever drive is selected.
  if (!absolute) {
    out.parts = curDirs_[out.drive];
    out.fromCurrent = out.parts.size();
  }
  for (auto& part : SplitDos(path)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.parts.empty()) out.parts.pop_back();
      // From MUSIC\MDX, "..\PCM" drops MDX and lowers fromCurrent from 2 to 1; PCM is then added
      // but not counted, so Walk looks it up by name.
      out.fromCurrent = std::min(out.fromCurrent, out.parts.size());
      continue;
    }
    out.parts.push_back(UpperSjis(part));
  }
  return out;
}

Resolved Drives::Walk(const DosPath& path, bool parentOnly, SjisConverter& conv) const {
  Resolved r;
  if (!Ready(path.drive)) {
    r.status = Resolve::NotReady;
    return r;
  }
  const std::string& root = roots_[path.drive];
  std::string host = root;
  size_t steps = path.parts.size() - (parentOnly && !path.parts.empty() ? 1 : 0);
  size_t i = StartFromCurrent(path, steps, r);
  if (i > 0) host = r.hostLevels.back();
  for (; i < steps; ++i) {
    std::vector<HostEntry> entries;
    const HostEntry* e = nullptr;
    if (ListHostDirectory(host, root, conv, &entries)) e = FindEntry(entries, path.parts[i]);
    // Measured against all the parts, not steps: with parentOnly on \MUSIC\NEW.MDX steps is 1, and
    // a missing MUSIC gives PathNotFound, not FileNotFound.
    bool last = i + 1 == path.parts.size();
    std::string next;
    bool archive = false;
    if (e) {
      next = host == "/" ? "/" + e->hostName : host + "/" + e->hostName;
      // Copied, because entries is gone after this pass of the loop.
      r.entry = *e;
      archive = MarkArchive(root, next, &*r.entry);
    }
    if (!e || (!last && !(r.entry->attr & kAttrDirectory))) {
      r.status = last ? Resolve::FileNotFound : Resolve::PathNotFound;
      return r;
    }
    host = next;
    r.dosParts.push_back(e->dosName);
    r.hostLevels.push_back(host);
    if (archive) {
      r.archive = host;
      r.archiveDepth = i + 1;
      break;
    }
  }
  r.hostPath = host;
  for (const auto& p : r.dosParts) r.dosDir += (r.dosDir.empty() ? "" : "\\") + p;
  return r;
}

size_t Drives::StartFromCurrent(const DosPath& path, size_t steps, Resolved& r) const {
  const std::vector<std::string>& hosts = curHosts_[path.drive];
  size_t k = std::min(path.fromCurrent, steps);
  // Levels inside an archive are walked again from the folder holding it.
  while (k > 0 && k <= hosts.size() && !IsReadableDirectory(hosts[k - 1])) --k;
  if (k == 0 || k > hosts.size() || !IsReadableDirectory(hosts[k - 1])) return 0;
  for (size_t i = 0; i < k; ++i) {
    r.dosParts.push_back(path.parts[i]);
    r.hostLevels.push_back(hosts[i]);
  }
  // No listing is read on this route, so the entry has only its names and the directory bit; size
  // and stamp stay 0.
  HostEntry dir;
  dir.hostName = hosts[k - 1].substr(hosts[k - 1].rfind('/') + 1);
  dir.dosName = path.parts[k - 1];
  dir.attr = kAttrDirectory;
  r.entry = dir;
  return k;
}

// The longest root wins: with A on / and C on /srv/mdx, /srv/mdx/set belongs to C. Of two equal
// roots the lower letter is kept.
std::optional<DosPath> Drives::FromHost(const std::string& hostPath, SjisConverter& conv) const {
  int best = -1;
  for (int d = 0; d < count_; ++d)
    if (!roots_[d].empty() && IsInside(hostPath, roots_[d]) &&
        (best < 0 || roots_[d].size() > roots_[best].size()))
      best = d;
  if (best < 0) return std::nullopt;
  DosPath out;
  out.drive = best;
  std::string host = roots_[best];
  // Below a root other than "/" the rest still starts with a slash, which the loop skips as an
  // empty name.
  std::string rest = hostPath.substr(roots_[best] == "/" ? 1 : roots_[best].size());
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t slash = rest.find('/', pos);
    std::string name =
        rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? rest.size() : slash + 1;
    if (name.empty()) continue;
    std::vector<HostEntry> entries;
    if (!ListHostDirectory(host, roots_[best], conv, &entries)) return std::nullopt;
    const HostEntry* found = nullptr;
    for (const auto& e : entries)
      if (e.hostName == name) found = &e;
    if (!found) return std::nullopt;
    out.parts.push_back(found->dosName);
    host = host == "/" ? "/" + name : host + "/" + name;
    out.hostLevels.push_back(host);
  }
  return out;
}

std::string DosPathText(const DosPath& p) {
  std::string text(1, char('A' + p.drive));
  text += ":\\";
  for (size_t i = 0; i < p.parts.size(); ++i) text += (i ? "\\" : "") + p.parts[i];
  return text;
}

}  // namespace zovi::machine::dos
