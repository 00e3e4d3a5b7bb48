/*
 * Builds the typed key and value list for a song from a SongNow snapshot, leaving out whatever is
 * not known. Text that comes from the host's file system is either checked as UTF-8 or
 * percent-encoded first, as a path may hold arbitrary bytes.
 */
#include "host/mpris/track_metadata.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "machine/chargen/utf8.h"

namespace zovi::host::mpris {
namespace {

// D-Bus takes UTF-8 text only; a host name in another encoding is left out.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0, n = 0; i < text.size(); i += n)
    if ((n = machine::chargen::Utf8Length(text, i)) == 0) return false;
  return true;
}

}  // namespace

std::string FileUrl(const std::string& hostPath) {
  std::string url = "file://";
  // Unsigned, because isalnum is undefined for negative values and a sign-extended byte would
  // print more than two hex digits. A space, 20h, becomes "%20".
  for (unsigned char c : hostPath) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += char(c);
    } else {
      // Room for "%", two digits and the closing NUL.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      url += hex;
    }
  }
  return url;
}

std::vector<MetadataEntry> TrackMetadata(const SongNow& song) {
  std::vector<MetadataEntry> out;
  // A play count of 0 means no song has started, so the other fields hold nothing to tell.
  if (song.play == 0) {
    out.push_back({"mpris:trackid", 'o', "/org/mpris/MediaPlayer2/TrackList/NoTrack"});
    return out;
  }
  out.push_back({"mpris:trackid", 'o', "/zovi/track/" + std::to_string(song.play)});
  if (!song.title.empty()) out.push_back({"xesam:title", 's', song.title});
  if (!song.hostPath.empty()) {
    const std::string folder = std::filesystem::path(song.hostPath).parent_path().filename();
    if (!folder.empty() && IsUtf8(folder)) out.push_back({"xesam:album", 's', folder});
    out.push_back({"xesam:url", 's', FileUrl(song.hostPath)});
  }
  if (song.lengthUs) out.push_back({"mpris:length", 'x', "", int64_t(*song.lengthUs)});
  return out;
}

}  // namespace zovi::host::mpris
