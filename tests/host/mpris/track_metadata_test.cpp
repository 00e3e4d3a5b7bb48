/*
 * Checks the MPRIS metadata made from a SongNow and the file URL inside it. Entries turns the list
 * into a map, so a test can compare the whole set at once, whatever its order, and an unexpected
 * key fails it too.
 */
#include "host/mpris/track_metadata.h"

#include <gtest/gtest.h>

#include <map>

namespace zovi::host::mpris {
namespace {

// The type letter is put before the value, so a wrong D-Bus type fails like a wrong value: a
// length of type 'x' reads "x:76313600".
std::map<std::string, std::string> Entries(const SongNow& song) {
  std::map<std::string, std::string> out;
  for (const MetadataEntry& e : TrackMetadata(song))
    out[e.key] = std::string(1, e.type) + ":" + (e.type == 'x' ? std::to_string(e.number) : e.text);
  return out;
}

// Bytes outside ASCII are escaped one by one in upper-case hex, so one kanji becomes %E6%9C%9D.
TEST(TrackMetadataTest, AFileUrlEscapesEveryByteButTheUnreservedOnesAndSlashes) {
  const struct {
    const char* path;
    const char* url;
  } cases[] = {
      {"/music/SONG.MDX", "file:///music/SONG.MDX"},
      {"/my music/a#b?c%.mdx", "file:///my%20music/a%23b%3Fc%25.mdx"},
      {"/\xE6\x9C\x9D/x_~-.MDX", "file:///%E6%9C%9D/x_~-.MDX"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUrl(c.path), c.url) << c.path;
}

TEST(TrackMetadataTest, ASongIsNamedByItsPlayTitleFolderFileAndLength) {
  SongNow song;
  // With no play counted yet, the NoTrack id is the only entry.
  EXPECT_EQ(Entries(song), (std::map<std::string, std::string>{
                               {"mpris:trackid", "o:/org/mpris/MediaPlayer2/TrackList/NoTrack"}}));
  song.play = 3;
  song.title = "Morning Walk";
  song.hostPath = "/home/me/mdx games/WALK.MDX";
  song.lengthUs = 76313600;
  EXPECT_EQ(Entries(song), (std::map<std::string, std::string>{
                               {"mpris:trackid", "o:/zovi/track/3"},
                               {"xesam:title", "s:Morning Walk"},
                               {"xesam:album", "s:mdx games"},
                               {"xesam:url", "s:file:///home/me/mdx%20games/WALK.MDX"},
                               {"mpris:length", "x:76313600"}}));
}

// What is not known is left out rather than told wrong: D-Bus takes UTF-8 text only.
TEST(TrackMetadataTest, WhatIsNotKnownIsLeftOut) {
  SongNow song;
  song.play = 1;
  song.hostPath = "/mdx/\x82\xA0\x82\xA2/SJIS.MDX";  // a folder named in Shift-JIS
  std::map<std::string, std::string> e = Entries(song);
  EXPECT_EQ(e.count("xesam:title"), 0u);
  EXPECT_EQ(e.count("xesam:album"), 0u);
  EXPECT_EQ(e.count("mpris:length"), 0u);
  // The URL stays although the album is dropped, because escaping leaves only ASCII.
  EXPECT_EQ(e["xesam:url"], "s:file:///mdx/%82%A0%82%A2/SJIS.MDX");
  song.hostPath = "";
  EXPECT_EQ(Entries(song).count("xesam:url"), 0u);
}

}  // namespace
}  // namespace zovi::host::mpris
