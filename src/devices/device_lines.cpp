#include "devices/device_lines.h"

#include <cstring>

#include "devices/device_names.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace zovi::devices {
namespace {

constexpr uint16_t kFirstLine = 0x1400;  // dot row 64
constexpr uint16_t kLineStride = 0x780;  // 24 dot rows
constexpr int kLineBytes = 80;
constexpr int kGlyphRows = 8;
constexpr int kParts = 8;
constexpr int kTextBytes = 48;  // 30 characters for a name of up to 7

constexpr char kHead[] = "DEVICE=X  DEVICETYPE:[";
constexpr int kLetterAt = 7;
constexpr int kNameFrom = 22, kNameTo = 28;
// SmallFont's symbols, in its table order.
constexpr char kSymbols[] = ":=[]_ ()";

const uint8_t kBlank[kGlyphRows] = {};

const uint8_t* GlyphOf(const program::Program& p, char c) {
  const program::SmallFont& font = p.smallFont;
  if (c >= 'A' && c <= 'Z') return font.letters[c - 'A'];
  if (c >= '0' && c <= '9') return font.digits[c - '0'];
  const char* symbol = c != 0 ? std::strchr(kSymbols, c) : nullptr;
  return symbol ? font.symbols[symbol - kSymbols] : kBlank;
}

// Colour 6 (red and green planes) for the part letter and the name field, colour 5 (blue
// and green) for the rest.
bool Highlighted(int j) {
  return j == kLetterAt || (j >= kNameFrom && j <= kNameTo);
}

int LineText(program::Program& p, int part, char (&text)[kTextBytes]) {
  char head[sizeof kHead];
  std::memcpy(head, kHead, sizeof kHead);
  head[kLetterAt] = static_cast<char>('A' + part);
  char name[kDeviceNameChars + 1];
  DeviceNameOf(p, p.assignedDevices[part], name);
  platform::ConFormat(text, sizeof text, "%s%7s%s", head, name, "]");
  return static_cast<int>(std::strlen(text));
}

// One glyph row of characters from..to-1, which share a colour, into its two planes.
void WriteRun(program::Program& p, uint16_t at, const uint8_t* row, int from, int to) {
  const bool six = Highlighted(from);
  for (uint16_t plane : {six ? platform::kGvramRed : platform::kGvramBlue, platform::kGvramGreen}) {
    platform::GfxWriteBlock(p.platform, platform::FarPtr{plane, uint16_t(at + from)}, row + from,
                            size_t(to - from));
  }
}

void DrawLine(program::Program& p, int part) {
  char text[kTextBytes];
  const int length = LineText(p, part, text);
  const uint16_t origin = uint16_t(kFirstLine + kLineStride * part);
  for (int r = 0; r < kGlyphRows; ++r) {
    uint8_t row[kTextBytes];
    for (int j = 0; j < length; ++j) row[j] = GlyphOf(p, text[j])[r];
    const uint16_t at = uint16_t(origin + r * kLineBytes);
    for (int from = 0; from < length;) {
      int to = from + 1;
      while (to < length && Highlighted(to) == Highlighted(from)) ++to;
      WriteRun(p, at, row, from, to);
      from = to;
    }
  }
}

}  // namespace

void DrawDeviceLines(program::Program& p) {
  for (int part = 0; part < kParts; ++part) DrawLine(p, part);
}

}  // namespace zovi::devices
