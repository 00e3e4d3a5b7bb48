#include "demo_screen.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/fkey.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace zovi::host {
namespace {

// Shift-JIS texts, with their Unicode rendering beside them.
// 日本語の表示：ＭＤＸジュークボックス「ｚｏｖｉ」
constexpr const char* kJapanese =
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\x5C\x8E\xA6\x81\x46\x82\x6C\x82\x63\x82\x77\x83\x57"
    "\x83\x85\x81\x5B\x83\x4E\x83\x7B\x83\x62\x83\x4E\x83\x58\x81\x75\x82\x9A\x82\x8F\x82\x96"
    "\x82\x89\x81\x76";
// 半角カナ：ｼﾞｭｰｸﾎﾞｯｸｽ
constexpr const char* kHalfWidth =
    "\x94\xBC\x8A\x70\x83\x4A\x83\x69\x81\x46\xBC\xDE\xAD\xB0\xB8\xCE\xDE\xAF\xB8\xBD";
// グラフィック文字：
constexpr const char* kGraphicsLabel =
    "\x83\x4F\x83\x89\x83\x74\x83\x42\x83\x62\x83\x4E\x95\xB6\x8E\x9A\x81\x46";
// The block eighths 80h-87h and the bars 88h-8Fh. Codes 81h-9Fh and E0h-FCh are Shift-JIS
// lead bytes in kanji mode, so the graphic characters are written in graphic mode (ESC ")3").
constexpr const char* kEighths =
    "\x80\x81\x82\x83\x84\x85\x86\x87 \x88\x89\x8A\x8B\x8C\x8D\x8E\x8F";
// Box drawing: ┌──┐ │ml│ └──┘ with ─ 95h, │ 96h, ┌ 98h, ┐ 99h, └ 9Ah, ┘ 9Bh, ┼ 8Fh.
constexpr const char* kBox[] = {"\x98\x95\x95\x91\x95\x95\x99", "\x96zo\x96vi\x96",
                                "\x93\x95\x95\x8F\x95\x95\x92", "\x96\xE8\xE9\x96\xEA\xEB\x96",
                                "\x9A\x95\x95\x90\x95\x95\x9B"};
// 外字：
constexpr const char* kUserLabel = "\x8A\x4F\x8E\x9A\x81\x46";
// 押されたキー：
constexpr const char* kKeyLabel = "\x89\x9F\x82\xB3\x82\xEA\x82\xBD\x83\x4C\x81\x5B\x81\x46";

// Function-key labels, six bytes each: 再生 停止 音量 速度 ... 終了
constexpr const char* kLabels[10] = {"\x8D\xC4\x90\xB6  ",
                                     "\x92\xE2\x8E\x7E  ",
                                     "\x89\xB9\x97\xCA  ",
                                     "\x91\xAC\x93\x78  ",
                                     " FADE ",
                                     " MUTE ",
                                     " PCM  ",
                                     "\xB7\xB0    ",
                                     " HELP ",
                                     "\x8F\x49\x97\xB9  "};

// A user-defined character at JIS 7621h (Shift-JIS EB9Fh): an eighth note, 16 x 16.
constexpr uint16_t kUserChar = 0xEB9F;
constexpr uint16_t kNoteRows[16] = {0x0000, 0x0180, 0x01E0, 0x01B8, 0x018C, 0x0184, 0x0180, 0x0180,
                                    0x0180, 0x0180, 0x0F80, 0x1F80, 0x1F80, 0x0F00, 0x0000, 0x0000};

void DefineNote(platform::Platform& p) {
  uint8_t pattern[34] = {0x02, 0x02};
  for (int row = 0; row < 16; ++row) {
    pattern[2 + row * 2] = uint8_t(kNoteRows[row] >> 8);
    pattern[3 + row * 2] = uint8_t(kNoteRows[row]);
  }
  platform::FontDefine(p, kUserChar, pattern);
}

void ShowLabels(platform::Platform& p) {
  for (int key = 1; key <= 10; ++key) {
    uint8_t entry[platform::kFkeyEntryBytes] = {};
    std::memcpy(entry, kLabels[key - 1], 6);
    platform::FkeyWrite(p, key, entry);
  }
  platform::FkeyLineShow(p);
}

// Sixteen colour bars, one per palette entry, 40 dots wide, under the text rows 20-23.
void DrawBars(platform::Platform& p) {
  constexpr uint16_t kPlanes[4] = {platform::kGvramBlue, platform::kGvramRed, platform::kGvramGreen,
                                   platform::kGvramIntensity};
  platform::GfxSetMode(p, 0xC0);
  for (int y = 19 * 16; y < 23 * 16; ++y)
    for (int colour = 0; colour < 16; ++colour)
      for (int plane = 0; plane < 4; ++plane) {
        uint8_t dots = (colour >> plane) & 1 ? 0xFF : 0x00;
        platform::GfxFill(p, platform::FarPtr{kPlanes[plane], uint16_t(y * 80 + colour * 5)}, dots,
                          5);
      }
  platform::GfxShow(p);
}

void Put(platform::Platform& p, const char* bytes) {
  platform::ConWrite(p, bytes, std::strlen(bytes));
}

void DrawText(platform::Platform& p) {
  platform::ConTextMode(p);
  Put(p, "zovi host test screen: ESC ends, other keys are shown\r\n\r\n");
  Put(p, kJapanese);
  Put(p, "\r\n");
  Put(p, kHalfWidth);
  Put(p, "\r\n");
  Put(p, kGraphicsLabel);
  Put(p, "\x1B)3");
  Put(p, kEighths);
  Put(p, "\r\n\r\n");
  for (const char* line : kBox) {
    Put(p, "  ");
    Put(p, line);
    Put(p, "\r\n");
  }
  Put(p, "\x1B)0\r\n");
  Put(p, kUserLabel);
  Put(p, "\xEB\x9F \x1B[33m\xEB\x9F\x1B[m \x1B[7m\xEB\x9F\x1B[m\r\n");
}

void ShowKey(platform::Platform& p, uint16_t key) {
  char line[64];
  std::snprintf(line, sizeof line, "AH=%02Xh AL=%02Xh shift=%02Xh", key >> 8, key & 0xFF,
                platform::KbdShiftState(p));
  platform::ConGotoXY(p, 1, 17);
  Put(p, kKeyLabel);
  Put(p, line);
}

}  // namespace

int RunDemoScreen(platform::Platform& p, int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "/h") == 0)) {
    // Standard output, as the program's usage goes: the host's terminal sees it too.
    const char usage[] = "usage: demo screen (ESC ends)\r\n";
    platform::DosWriteBytes(p, 1, usage, sizeof usage - 1);
    return 1;
  }
  DefineNote(p);
  DrawText(p);
  ShowLabels(p);
  DrawBars(p);
  if (platform::MouseReset(p) == 0) platform::MouseShow(p);
  while (true) {
    uint16_t key = platform::KbdWaitKey(p);
    if ((key >> 8) == 0x00) break;  // ESC
    ShowKey(p, key);
  }
  platform::MouseHide(p);
  platform::ConTextMode(p);
  platform::GfxHide(p);
  return 0;
}

}  // namespace zovi::host
