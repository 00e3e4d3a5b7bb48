/*
 * Takes a snapshot of the driver as JSON, drawing on two sources: the driver object for play
 * state, devices and samples, and the resident image in machine memory for the control block,
 * texts and hooks. Values from memory therefore show what host programs last wrote there. The
 * helpers turn far pointers, Shift-JIS text and status words into readable strings.
 */
#include "machine/mxdrv/driver_state.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/resident_image.h"

namespace zovi::machine::mxdrv {

namespace {

std::string Hex(FarPtr p) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", p.seg, p.off);
  return text;
}

nlohmann::json Hook(Machine& m, FarPtr at) {
  // True while the hook still points at the driver's own empty handler, which ends the chain.
  return {{"address", Hex(at)},
          {"name", m.code().NameOf(at)},
          {"driver_end", at == DriverAt(kFarReturnOff)}};
}

// Titles and names are Shift-JIS; JSON wants UTF-8. Bytes that do not convert become '?'.
std::string Utf8(const std::string& sjis) {
  std::string out;
  // Without a converter, ASCII bytes pass through and each byte from 80h up becomes '?'.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == iconv_t(-1)) {
    for (char c : sjis) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return out;
  }
  std::string in = sjis;
  char* src = in.data();
  size_t left = in.size();
  while (left > 0) {
    char buf[64];
    char* dst = buf;
    size_t room = sizeof buf;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, size_t(dst - buf));
    // E2BIG only means the 64-byte buffer is full: its contents are already appended and the loop
    // goes on. Other errors replace one byte and step past it, so a lead byte cut off at the end
    // gives '?' and the loop still finishes.
    if (r == size_t(-1) && errno != E2BIG) {
      out += '?';
      ++src;
      --left;
    }
  }
  iconv_close(cd);
  return out;
}

std::string PlayStatus(uint16_t status) {
  if (status == kStatusPlaying) return "playing";
  if (status == kStatusPaused) return "paused";
  return "stopped";
}

}  // namespace

nlohmann::json DriverStateJson(Driver& driver) {
  Machine& m = driver.machine();
  nlohmann::json j;
  j["present"] = driver.present();
  // An absent driver never wrote its image, so nothing further is read.
  if (!driver.present()) return j;
  Memory& mem = m.memory();
  const ControlBlock cb(mem);
  const uint16_t status = driver.StatusWord();
  j["status"] = PlayStatus(status);
  j["status_word"] = status;
  j["end_state"] = driver.EndState();
  j["buffer_count"] = driver.BufferCount();
  j["loop_count"] = driver.sequencer().LoopCount();
  j["ticks"] = driver.sequencer().Ticks();
  j["control_block"] = {{"base_speed", cb.baseSpeed()},
                        {"attenuation", cb.attenuation()},
                        {"pcm_mask", cb.pcmMask()},
                        {"master_detune", cb.masterDetune()},
                        {"flags", cb.flags()}};
  nlohmann::json devices = nlohmann::json::array();
  for (int part = 0; part < 8; ++part) devices.push_back(driver.router().device(part));
  j["part_devices"] = devices;
  nlohmann::json names = nlohmann::json::array();
  for (int d = 0; d <= kHighestDevice; ++d) names.push_back(DeviceName(d));
  j["device_names"] = names;
  // Reading stops at the CR that SendMdx appends, keeping the line end out of the title.
  j["title"] = Utf8(mem.ReadString(DriverAt(kTitleOff), kTitleBytes, '\r'));
  j["pdx_name"] = Utf8(mem.ReadString(DriverAt(kPdxNameOff), kPdxNameBytes));
  nlohmann::json held = nlohmann::json::array();
  for (int n = 0; n < SampleStore::kCount; ++n)
    if (driver.samples().Get(n)) held.push_back(n);
  j["samples_held"] = held;
  j["hooks"] = {{"first", Hook(m, mem.ReadFar(DriverAt(kFirstHookOff)))},
                {"second", Hook(m, mem.ReadFar(DriverAt(kSecondHookOff)))}};
  return j;
}

}  // namespace zovi::machine::mxdrv
