#pragma once
// The tags of a rendered song: TITLE, the first line of its MDX title as the window's title
// shows it (machine/chargen/title_line.h); ALBUM, the name of the folder holding it;
// COMMENT, the PDX bank it names ("PDX: name", with " (not found)" when it was missing;
// none when the song names none).
// Every text is valid UTF-8 without control characters; what cannot be turned is left out.
// In a FLAC file, the ReplayGain of the song and of its album (the songs of one folder
// rendered together) go with them; a WAV file holds none.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "flac_comments.h"

namespace zovi::tools {

struct Tags {
  std::string title, album, comment;
  std::optional<double> trackGainDb, trackPeak, albumGainDb, albumPeak;  // peaks 0..1
};

// The room a FLAC file keeps after its tags for the song's ReplayGain, added in place when the
// sound is whole: two comments of at most 36 bytes and their lengths, with room to spare.
inline constexpr size_t kReplayGainRoom = 128;

// The Vorbis comments of `t`, keys in upper case as players look for them: TITLE, ALBUM,
// COMMENT, REPLAYGAIN_TRACK_GAIN ("-3.21 dB", "+0.50 dB"), REPLAYGAIN_TRACK_PEAK ("0.987654") and
// the album's; what is empty or not known is left out.
Comments VorbisComments(const Tags& t);

// `pdxFound`: the bank was found (the comment says so when it was not).
Tags TagsFor(const std::filesystem::path& song, const std::string& mdxTitle,
             const std::string& pdxName, bool pdxFound);

// The length of the UTF-8 sequence at `i` of `s` and its code point; 0 when it is not valid.
size_t DecodeUtf8(const std::string& s, size_t i, uint32_t& cp);
// A host name as UTF-8: invalid bytes and control characters (C0, DEL, C1) left out.
std::string CleanUtf8(const std::string& text);
// A line for the terminal holding song or file names or what a song holds: as CleanUtf8,
// but what it leaves out is written as \xNN, so no byte of it can start a terminal sequence.
std::string Printable(const std::string& text);

}  // namespace zovi::tools
