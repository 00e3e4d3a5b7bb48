/*
 * Checks how a URI becomes a path or a reason for refusing it. Every case looks at both fields of
 * the result, since one of them has to be empty: the error when a path is given, the path when the
 * URI is refused. ReadFileUri is tested on the text of the URI alone, ReadSongUri on real files in
 * a temporary folder.
 */
#include "host/mpris/song_uri.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace zovi::host::mpris {
namespace {

namespace fs = std::filesystem;

// The scheme and "localhost" match in any case, and escapes take hex digits in either case.
// Decoding yields bytes, not characters: %82%A0 becomes 82h A0h although that is not valid UTF-8.
TEST(SongUriTest, ALocalFileUriGivesItsDecodedPath) {
  const struct {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///music/SONG.MDX", "/music/SONG.MDX"},
      {"FILE:///music/SONG.MDX", "/music/SONG.MDX"},
      {"file://localhost/music/SONG.MDX", "/music/SONG.MDX"},
      {"file://LocalHost/music/SONG.MDX", "/music/SONG.MDX"},
      {"file:/music/SONG.MDX", "/music/SONG.MDX"},
      {"file:///my%20music/a%23b%3Fc%25.mdx", "/my music/a#b?c%.mdx"},
      {"file:///%E6%9C%9D/%e6%9c%9d.MDX", "/\xE6\x9C\x9D/\xE6\x9C\x9D.MDX"},
      {"file:///mdx/%82%A0.MDX", "/mdx/\x82\xA0.MDX"},  // a Shift-JIS name, byte for byte
  };
  for (const auto& c : cases) {
    const SongUri song = ReadFileUri(c.uri);
    EXPECT_EQ(song.error, "") << c.uri;
    EXPECT_EQ(song.path, c.path) << c.uri;
  }
}

// Each message ends with the URI as it was given, still escaped. An escape cut short (%2), one
// that is not hex (%zz) and a NUL (%00), which would end a C path early, are all refused.
TEST(SongUriTest, WhatIsNoLocalFilePathIsRefusedWithTheReason) {
  const struct {
    const char* uri;
    const char* error;
  } cases[] = {
      {"http://example.org/SONG.MDX", "not a file:// URI: http://example.org/SONG.MDX"},
      {"/music/SONG.MDX", "not a file:// URI: /music/SONG.MDX"},
      {"", "not a file:// URI: "},
      {"fil", "not a file:// URI: fil"},
      {"file://box/music/SONG.MDX", "the file is on another host (box): file://box/music/SONG.MDX"},
      {"file://box", "the file is on another host (box): file://box"},
      {"file://", "not a file path: file://"},
      {"file:SONG.MDX", "not a file path: file:SONG.MDX"},
      {"file:///a%2", "not a file path: file:///a%2"},
      {"file:///a%zz.MDX", "not a file path: file:///a%zz.MDX"},
      {"file:///a%00.MDX", "not a file path: file:///a%00.MDX"},
      {"file:///a.MDX?x=1",
       "a file:// URI with a query or fragment names no file: file:///a.MDX?x=1"},
      {"file:///a#b.MDX", "a file:// URI with a query or fragment names no file: file:///a#b.MDX"},
  };
  for (const auto& c : cases) {
    const SongUri song = ReadFileUri(c.uri);
    EXPECT_EQ(song.error, c.error) << c.uri;
    EXPECT_EQ(song.path, "") << c.uri;
  }
}

TEST(SongUriTest, OnlyAnExistingReadableMdxFileIsASong) {
  const zovi::testing::TempFolder folder("zovi-song-uri");
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "FOLDER.MDX");
  // "MDX" has no dot and ".mdx" has nothing before it, so neither counts as having the extension.
  for (const char* name : {"SONG.MDX", "low.mdx", "SONG.PDX", "MDX", ".mdx", "LOCKED.MDX"})
    std::ofstream(dir / name) << "x";
  // Root can read a file whatever its mode, so the expected result for LOCKED.MDX below depends on
  // the effective user.
  fs::permissions(dir / "LOCKED.MDX", fs::perms::none);
  const std::string d = dir.string();
  const struct {
    std::string name;
    std::string error;  // empty: a song
  } cases[] = {
      {"SONG.MDX", ""},
      {"low.mdx", ""},
      {"GONE.MDX", "cannot open " + d + "/GONE.MDX: No such file or directory"},
      {"SONG.PDX", "not a song (an .MDX file): " + d + "/SONG.PDX"},
      {"MDX", "not a song (an .MDX file): " + d + "/MDX"},
      {".mdx", "not a song (an .MDX file): " + d + "/.mdx"},
      {"FOLDER.MDX", "not a song (an .MDX file): " + d + "/FOLDER.MDX"},
      {"LOCKED.MDX", geteuid() == 0 ? "" : "cannot read " + d + "/LOCKED.MDX: Permission denied"},
  };
  for (const auto& c : cases) {
    // The path goes in without escaping, so names added to the table must not hold "%", "#" or
    // "?".
    const SongUri song = ReadSongUri("file://" + d + "/" + c.name);
    EXPECT_EQ(song.error, c.error) << c.name;
    EXPECT_EQ(song.path, c.error.empty() ? d + "/" + c.name : "") << c.name;
  }
  EXPECT_EQ(ReadSongUri("ftp://x/SONG.MDX").error, "not a file:// URI: ftp://x/SONG.MDX");
}

}  // namespace
}  // namespace zovi::host::mpris
