/*
 * Brings a program to the state in which it can take keys, and reads bytes and words of the
 * driver's control block. Ready has to run before Cb and CbWord, because it fetches the pointer
 * they go through.
 */
#pragma once
// A running program on a folder of songs: control block held, devices read, list drawn.
#include <string>

#include "browser/file_list.h"
#include "machine/bios/keyboard.h"
#include "platform/driver.h"
#include "playback/devices_refresh.h"
#include "program/program.h"
#include "support/mdx_builder.h"
#include "support/program_fixture.h"

namespace zovi::testing {

class InputFixture : public ProgramFixture {
 public:
  program::Program& Ready(int songs = 3) {
    for (int i = 0; i < songs; ++i) {
      MdxSong song;
      song.title = "SONG " + std::to_string(i);
      song.tracks[0] = {0xB6, 0x7F, 0xF1, 0x00};
      WriteFile("S" + std::to_string(i) + ".MDX", BuildMdx(song));
    }
    // The songs and the folder must exist before ScanDirectory reads the directory below, or the
    // list would lack them.
    MakeDir("SUB");
    program::Program& p = program();
    p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
    p.runFlags |= program::RF_DRIVER_FOUND;
    platform::DriverInitDevices(p.platform);
    playback::RefreshDevices(p);
    browser::ScanDirectory(p);
    return p;
  }
  void Press(uint8_t scan, uint8_t character = 0) {
    machine().keyboard().PressKey(scan, character);
  }
  uint8_t Cb(int off) {
    return machine().memory().Read8(
        machine::FarPtr{program().driverControlBlock.seg,
                        static_cast<uint16_t>(program().driverControlBlock.off + off)});
  }
  // The low byte comes first, and the cast restores the sign: FF FF is 0xFFFF and reads as -1.
  int16_t CbWord(int off) { return static_cast<int16_t>(Cb(off) | Cb(off + 1) << 8); }
};

}  // namespace zovi::testing
