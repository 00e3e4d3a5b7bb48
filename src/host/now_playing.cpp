/*
 * Builds the title text from two sources: the song's file name, caught by a callback when DOS
 * opens a file, and the song's title, read from the machine's memory at each Title() call. Both
 * pass through PrintableUtf8, the name when it is stored and the title when it is read. The
 * machine is held by reference and must outlive this object, whose destructor still uses it.
 */
#include "host/now_playing.h"

#include <algorithm>
#include <cctype>

#include "machine/chargen/ank.h"
#include "machine/chargen/chargen.h"
#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"
#include "machine/dos/dos.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/resident_image.h"

namespace zovi::host {
namespace {

// 0 fails too, so PrintableUtf8 uses it for a character to drop; 0x80-0x9F are the C1 controls.
bool Printable(uint32_t cp) {
  return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
}

bool IsMdxName(const std::string& name) {
  // Keeps size() - 4 from wrapping below zero.
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return ext == ".MDX";
}

std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

}  // namespace

std::string PrintableUtf8(machine::Machine& m, const std::string& sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t lead = uint8_t(sjis[i]);
    uint32_t cp = 0;
    // A lead byte that ends the string has no partner and falls to the last branch; otherwise both
    // bytes are consumed even when the pair has no mapping.
    if (machine::chargen::IsSjisLead(lead) && i + 1 < sjis.size()) {
      uint16_t jis = machine::chargen::SjisToJis(uint16_t(lead << 8 | uint8_t(sjis[++i])));
      cp = jis ? m.chargen().Unicode(jis) : 0;
    } else if (lead == '\t') {
      cp = ' ';
    } else if (lead >= 0x20 && lead < 0x7F) {
      cp = lead;
    } else if (lead >= 0x80) {
      cp = machine::chargen::AnkUnicode(lead);
    }
    if (Printable(cp)) machine::chargen::AppendUtf8(out, cp);
  }
  return out;
}

NowPlaying::NowPlaying(machine::Machine& m) : machine_(m) {
  m.dos().opened = [this](const std::string& dosName) {
    if (IsMdxName(dosName)) songFile_ = PrintableUtf8(machine_, dosName);
  };
}

NowPlaying::~NowPlaying() {
  // The callback captured this object's address, so it must not stay behind.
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
  // With no line feed, find gives npos and substr keeps the whole string.
  raw = raw.substr(0, raw.find('\n'));
  // Trimming follows conversion, so tabs at the ends, by then spaces, go too.
  std::string title = Trimmed(PrintableUtf8(machine_, raw));
  if (songFile_.empty()) return title.empty() ? "zovi" : "zovi - " + title;
  return title.empty() ? "zovi - " + songFile_ : "zovi - " + title + " (" + songFile_ + ")";
}

}  // namespace zovi::host
