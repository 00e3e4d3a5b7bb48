// int F1h: AH selects the function, AL the sub-function; far pointers in DS:BX and ES:CX.
//
//   FFh     version              -> AX = major, minor
//   02h     send MDX             DS:BX data, CX bytes -> CF set when refused
//   03h     send PDX sample      AL number (bit 7: first-order correction), DS:BX, CX bytes
//   04h play  05h stop  06h pause  07h resume  0Ah,FFh fade out  0Bh clear samples
//   08h     title                -> DS:BX, ends at CR or LF
//   09h     PDX name             -> DS:BX, 00h-terminated
//   0Ch,00h info                 DS:BX 32-byte buffer filled (byte 5 bit 0: PCM loadable)
//   0Ch,02h control block        -> DS:BX
//   0Dh,00h part devices         DS:BX 8-byte buffer filled, DS:BX kept
//   0Dh,01h device preset        DS:BX 8 bytes copied (zeros clear it)
//   0Dh,02h device types         -> AL highest device, DS:BX the driver's 32 x 8 name table
//   0Dh,03h set part devices     DS:BX 8 bytes
//   0Dh,04h init part devices    A..H = 1..8 unless the preset holds another
//   0Eh,00h get hooks            -> DS:BX first, ES:CX second
//   0Eh,01h set hooks            DS:BX first, ES:CX second
//   0Fh     channel work         -> DS:BX first record, CX record size
//   10h,00h status               -> BX: 0000h playing, 6000h paused, 4000h stopped / ended
//   10h,02h end state            -> BH non-zero: the song reached its end
//   10h,05h buffer count         -> BX: MDX data accepted since the machine started
//   11h     end notice           clears the end state
// Unknown functions return with CF set.
#include <algorithm>
#include <vector>

#include "machine/machine.h"
#include "machine/mxdrv/driver.h"
#include "machine/mxdrv/resident_image.h"
#include "machine/sound/sound_system.h"

namespace zovi::machine::mxdrv {

void Driver::Call(Regs& r) {
  Stamp();
  r.carry = false;
  switch (r.ah()) {
    case 0xFF:
      r.ax = uint16_t(settings_.versionMajor << 8 | settings_.versionMinor);
      break;
    case 0x02:
      SendMdx(r);
      break;
    case 0x03:
      SendSample(r);
      break;
    case 0x04:
      Play();
      break;
    case 0x05:
      Stop();
      break;
    case 0x06:
      if (sequencer_.Running()) sequencer_.Pause();
      break;
    case 0x07:
      sequencer_.Resume();
      break;
    case 0x08:
      r.ds = kDriverSeg;
      r.bx = kTitleOff;
      break;
    case 0x09:
      r.ds = kDriverSeg;
      r.bx = kPdxNameOff;
      break;
    case 0x0A:
      sequencer_.StartFade(Sequencer::kHostFadeSpeed);
      break;
    case 0x0B:
      for (int ch = 0; ch < 8; ++ch) router_.PcmKeyOff(ch);
      samples_.Clear();
      break;
    case 0x0C:
      GetInfo(r);
      break;
    case 0x0D:
      Devices(r);
      break;
    case 0x0E:
      Hooks(r);
      break;
    case 0x0F:
      r.ds = kDriverSeg;
      r.bx = kChannelWorkOff;
      r.cx = kChannelWorkSize;
      break;
    case 0x10:
      Status(r);
      break;
    case 0x11:
      endState_ = false;
      break;
    default:
      r.carry = true;
      break;
  }
}

void Driver::SendMdx(Regs& r) {
  std::vector<uint8_t> data(r.cx);
  machine_.memory().ReadBlock(r.ds_bx(), data.data(), data.size());
  auto song = ParseMdx(data);
  if (!song) {
    r.carry = true;
    return;
  }
  if (sequencer_.Started() && !sequencer_.Ended()) sequencer_.Stop();
  Memory& m = machine_.memory();
  std::string title = song->title.substr(0, kTitleBytes - 3) + "\r\n";
  m.WriteBlock(DriverAt(kTitleOff), title.c_str(), title.size() + 1);
  std::string pdx = song->pdxName.substr(0, kPdxNameBytes - 1);
  m.WriteBlock(DriverAt(kPdxNameOff), pdx.c_str(), pdx.size() + 1);
  sequencer_.Load(*song);
  ++bufferCount_;
}

void Driver::SendSample(Regs& r) {
  if (!settings_.pcmAvailable) return;
  const int n = r.al() & 0x7F;
  std::vector<uint8_t> data(r.cx);
  machine_.memory().ReadBlock(r.ds_bx(), data.data(), data.size());
  router_.ReleaseSample(n);  // a playing channel must not keep the old data
  samples_.Set(n, std::move(data), (r.al() & 0x80) != 0);
}

void Driver::Play() {
  if (!sequencer_.Loaded()) return;
  ControlBlock cb(machine_.memory());
  if (fadeRaised_) {  // a fade's attenuation does not carry into the next song
    cb.setAttenuation(0);
    fadeRaised_ = false;
  }
  endState_ = false;
  for (int part = 0; part < 8; ++part) sequencer_.Invalidate(part);
  sequencer_.Start(ReadLive());
  playStart_ = machine_.clock().Now();
  played_ = 0;
  ++plays_;
  nextTick_ = playStart_;
  if (observer_) observer_->OnPlay();
}

void Driver::Stop() {
  sequencer_.Stop();
  for (int ch = 0; ch < 3; ++ch) sound_.ssg().KeyOff(ch);
}

void Driver::GetInfo(Regs& r) {
  if (r.al() == 0x02) {
    r.ds = kDriverSeg;
    r.bx = kControlBlockOff;
    return;
  }
  if (r.al() != 0x00) {
    r.carry = true;
    return;
  }
  uint8_t info[32] = {};
  info[0] = settings_.versionMajor;
  info[1] = settings_.versionMinor;
  info[2] = uint8_t(sequencer_.ActiveTracks());
  info[3] = sequencer_.Pcm8() ? 1 : 0;
  info[4] = uint8_t(samples_.Held());
  info[5] = settings_.pcmAvailable ? 0x01 : 0x00;
  machine_.memory().WriteBlock(r.ds_bx(), info, sizeof info);
}

void Driver::Devices(Regs& r) {
  Memory& m = machine_.memory();
  switch (r.al()) {
    case 0x00:
      m.WriteBlock(r.ds_bx(), router_.devices().data(), 8);
      break;
    case 0x01:
      m.ReadBlock(r.ds_bx(), preset_.data(), preset_.size());
      for (uint8_t& d : preset_)
        if (d > kHighestDevice) d = 0;
      m.WriteBlock(DriverAt(kDevicePresetOff), preset_.data(), preset_.size());
      break;
    case 0x02:
      r.set_al(kHighestDevice);
      r.ds = kDriverSeg;
      r.bx = kDeviceNamesOff;
      break;
    case 0x03: {
      uint8_t d[8];
      m.ReadBlock(r.ds_bx(), d, sizeof d);
      for (int part = 0; part < 8; ++part) {
        const uint8_t dev = d[part] <= kHighestDevice ? d[part] : kDeviceNone;
        if (dev != router_.device(part)) {
          router_.SetDevice(part, dev);
          sequencer_.Invalidate(part);
        }
        m.Write8(DriverAt(uint16_t(kPartDevicesOff + part)), dev);
      }
      break;
    }
    case 0x04:
      InitDevices();
      break;
    default:
      r.carry = true;
      break;
  }
}

void Driver::Hooks(Regs& r) {
  Memory& m = machine_.memory();
  if (r.al() == 0x00) {
    const FarPtr first = m.ReadFar(DriverAt(kFirstHookOff));
    const FarPtr second = m.ReadFar(DriverAt(kSecondHookOff));
    r.ds = first.seg;
    r.bx = first.off;
    r.es = second.seg;
    r.cx = second.off;
  } else if (r.al() == 0x01) {
    m.WriteFar(DriverAt(kFirstHookOff), r.ds_bx());
    m.WriteFar(DriverAt(kSecondHookOff), r.es_cx());
  } else {
    r.carry = true;
  }
}

void Driver::Status(Regs& r) {
  switch (r.al()) {
    case 0x00:
      r.bx = StatusWord();
      break;
    case 0x02:
      r.set_bh(endState_ ? 0xFF : 0x00);
      break;
    case 0x05:
      r.bx = uint16_t(bufferCount_);
      break;
    default:
      r.carry = true;
      break;
  }
}

}  // namespace zovi::machine::mxdrv
