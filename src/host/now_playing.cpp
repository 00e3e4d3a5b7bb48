/*
 * Joins two sources into one picture of the current song: the file names heard from DOS as files
 * are opened, and the state read from the driver when Song is called. The constructor chains
 * itself into DOS's two listeners; the opened one remembers the last .MDX file, and the failed one
 * compares refusals with the bank name the driver holds. Song combines these with a length
 * measured once per play, and Title formats the result.
 */
#include "host/now_playing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "machine/chargen/chargen.h"
#include "machine/chargen/sjis.h"
#include "machine/chargen/title_line.h"
#include "machine/dos/dos.h"
#include "machine/dos/short_name.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/resident_image.h"
#include "machine/mxdrv/song_length.h"

namespace zovi::host {
namespace {

bool IsMdxName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return ext == ".MDX";
}

uint64_t SamplesToUs(uint64_t samples) {
  // Multiplied first to keep the fraction of a second; the product fits 64 bits up to about 1.8e13
  // samples.
  return samples * 1000000 / machine::kSampleRate;
}

// The last name of a DOS path (Shift-JIS: a trail byte 5Ch is no separator), upper case.
std::string LastName(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const uint8_t c = uint8_t(path[i]);
    // Skips the trail byte as well, which may have the value of a separator. A lead byte at the
    // very end has no trail and is passed alone.
    if (machine::chargen::IsSjisLead(c) && i + 1 < path.size())
      ++i;
    else if (c == '\\' || c == '/' || c == ':')
      start = i + 1;
  }
  return machine::dos::UpperSjis(std::string_view(path).substr(start));
}

PlayState StateOf(uint16_t status) {
  if (status == machine::mxdrv::kStatusPlaying) return PlayState::Playing;
  if (status == machine::mxdrv::kStatusPaused) return PlayState::Paused;
  // Any other status word counts as stopped.
  return PlayState::Stopped;
}

}  // namespace

std::string MinutesAndSeconds(uint64_t us) {
  // Part seconds are dropped and minutes never turn into hours: 3725.9 s gives "62:05".
  const uint64_t seconds = us / 1000000;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02u", static_cast<unsigned long long>(seconds / 60),
                unsigned(seconds % 60));
  return text;
}

NowPlaying::NowPlaying(machine::Machine& m)
    : machine_(m), before_(m.dos().opened), failedBefore_(m.dos().openFailed) {
  // The lambdas capture this, so they must not outlive the object; the destructor puts the earlier
  // listeners back. Copying and assignment are deleted for the same reason.
  m.dos().opened = [this](const std::string& dosName, const std::string& hostPath) {
    if (before_) before_(dosName, hostPath);
    if (!IsMdxName(dosName)) return;
    songFile_ = machine::chargen::TitleLine(machine_.chargen().unicode(), dosName);
    songPath_ = hostPath;
    // A newly opened song file clears the last report, so the same bank can be reported again for
    // the new load.
    missingBank_.clear();
  };
  m.dos().openFailed = [this](const std::string& path) {
    if (failedBefore_) failedBefore_(path);
    HearFailedOpen(path);
  };
}

NowPlaying::~NowPlaying() {
  machine_.dos().opened = std::move(before_);
  machine_.dos().openFailed = std::move(failedBefore_);
}

void NowPlaying::HearFailedOpen(const std::string& path) {
  // Goes on only when a song file is known, no bank has been reported for it yet and the driver is
  // there to hold a PDX name.
  if (songFile_.empty() || !missingBank_.empty() || !machine_.driver().present()) return;
  const std::string bank = LastName(machine_.memory().ReadString(
      machine::mxdrv::DriverAt(machine::mxdrv::kPdxNameOff), machine::mxdrv::kPdxNameBytes));
  const std::string failed = LastName(path);
  // With "DRA00" in the driver, refusals of "DRA00" and "DRA00.PDX" both match. An empty bank name
  // is turned away first, or a refused ".PDX" would match it.
  if (bank.empty() || (failed != bank && failed != bank + ".PDX")) return;
  missingBank_ = machine::chargen::TitleLine(machine_.chargen().unicode(), failed);
  if (bankMissing) bankMissing(songFile_, missingBank_);
}

SongNow NowPlaying::Song() {
  machine::mxdrv::Driver& driver = machine_.driver();
  SongNow now;
  if (!driver.present() || driver.Plays() == 0) return now;
  now.state = StateOf(driver.StatusWord());
  now.play = driver.Plays();
  std::string raw = machine_.memory().ReadString(
      machine::mxdrv::DriverAt(machine::mxdrv::kTitleOff), machine::mxdrv::kTitleBytes, '\r');
  now.title = machine::chargen::TitleLine(machine_.chargen().unicode(), raw);
  now.file = songFile_;
  now.hostPath = songPath_;
  now.playedUs = SamplesToUs(driver.PlayedSamples());
  // Play counts here are at least 1 and measuredPlay_ starts at 0, so the first song is always
  // measured. Later calls during the same play reuse length_.
  if (measuredPlay_ != now.play) {
    // Once a song: about a millisecond for two minutes of it.
    const machine::mxdrv::Sequencer& s = driver.sequencer();
    const uint64_t limit = kLongestSongSeconds * machine::kSampleRate;
    machine::mxdrv::SongLength length =
        machine::mxdrv::MeasureSong(s.song(), s.LoopLimit(), s.FadesAtLimit(), limit);
    // No value when the dry run reached the limit before the song ended.
    length_ = length.ended ? std::optional<uint64_t>(SamplesToUs(length.samples)) : std::nullopt;
    measuredPlay_ = now.play;
  }
  now.lengthUs = length_;
  now.missingBank = missingBank_;
  return now;
}

std::string NowPlaying::Title() {
  SongNow song = Song();
  if (song.state == PlayState::Stopped) return "zovi";
  std::string name = song.title;
  // Without a title the file name stands alone, with no brackets.
  if (!song.file.empty()) name += name.empty() ? song.file : " (" + song.file + ")";
  if (!name.empty()) name += " ";
  name += MinutesAndSeconds(song.playedUs);
  if (song.lengthUs) name += " / " + MinutesAndSeconds(*song.lengthUs);
  if (song.state == PlayState::Paused) name += " paused";
  if (!song.missingBank.empty()) name += " - no " + song.missingBank;
  return "zovi - " + name;
}

}  // namespace zovi::host
