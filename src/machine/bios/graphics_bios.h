#pragma once
// int 18h graphics functions:
//
//   AH=40h  graphics display on; sets bit 7 of 0000:054Ch
//   AH=41h  graphics display off (the layer shows black, VRAM keeps its content);
//           clears bit 7 of 0000:054Ch
//   AH=42h  CH = display mode: bits 7-6 area (01b upper 200 lines, 10b lower 200, 11b all
//           400), bit 5 monochrome, bit 4 bank. Only C0h (640 x 400 colour) is shown as
//           asked; other values are kept and noted.
namespace zovi::machine {

class Graphics;
class Int18;
class Memory;

inline constexpr unsigned kGraphicsStatusByte = 0x054C;

void InstallGraphicsBios(Int18& int18, Graphics& graphics, Memory& memory);

}  // namespace zovi::machine
