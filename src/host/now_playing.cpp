#include "host/now_playing.h"

#include <algorithm>
#include <cctype>

#include "machine/chargen/chargen.h"
#include "machine/chargen/title_line.h"
#include "machine/dos/dos.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/resident_image.h"

namespace zovi::host {
namespace {

bool IsMdxName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return ext == ".MDX";
}

}  // namespace

NowPlaying::NowPlaying(machine::Machine& m) : machine_(m) {
  m.dos().opened = [this](const std::string& dosName) {
    if (IsMdxName(dosName))
      songFile_ = machine::chargen::TitleLine(machine_.chargen().unicode(), dosName);
  };
}

NowPlaying::~NowPlaying() {
  machine_.dos().opened = nullptr;
}

std::string NowPlaying::Title() const {
  machine::mxdrv::Driver& driver = machine_.driver();
  if (!driver.present()) return "zovi";
  uint16_t status = driver.StatusWord();
  if (status != machine::mxdrv::kStatusPlaying && status != machine::mxdrv::kStatusPaused)
    return "zovi";
  std::string raw = machine_.memory().ReadString(
      machine::mxdrv::DriverAt(machine::mxdrv::kTitleOff), machine::mxdrv::kTitleBytes, '\r');
  std::string title = machine::chargen::TitleLine(machine_.chargen().unicode(), raw);
  if (songFile_.empty()) return title.empty() ? "zovi" : "zovi - " + title;
  return title.empty() ? "zovi - " + songFile_ : "zovi - " + title + " (" + songFile_ + ")";
}

}  // namespace zovi::host
