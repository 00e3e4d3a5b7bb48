#pragma once
// The Metadata of the song playing as MPRIS names it:
//
//   mpris:trackid  o  /zovi/track/N, N the driver's count of plays (a new one every song
//                     started); /org/mpris/MediaPlayer2/TrackList/NoTrack before the first
//   xesam:title    s  the title's first line (now_playing.h); left out when empty
//   xesam:album    s  the name of the folder holding the song file
//   xesam:url      s  the song file's file:// URL
//   mpris:length   x  microseconds, from the sequencer's dry run; left out for a song that
//                     goes on past an hour
#include <cstdint>
#include <string>
#include <vector>

#include "host/now_playing.h"

namespace zovi::host::mpris {

struct MetadataEntry {
  std::string key;
  char type = 's';     // 's' text, 'o' object path, 'x' number
  std::string text;    // 's', 'o'
  int64_t number = 0;  // 'x'
};

std::vector<MetadataEntry> TrackMetadata(const SongNow& song);

// file:// and the absolute path, every byte outside the unreserved characters and "/"
// written as %XX.
std::string FileUrl(const std::string& hostPath);

}  // namespace zovi::host::mpris
