// Writes zovi's icon: the four logo characters of the header line (app/logo.h) in a
// 2 x 2 square, each dot kScale x kScale pixels, light on a dark ground.
//
//   usage: zovi-make-icon OUTPUT.png
//
// Exit status: 0 written, 1 the file could not be written, 2 usage, 70 an internal error.
#include <cstdio>
#include <string>
#include <vector>

#include "app/logo.h"
#include "host/guarded_main.h"
#include "host/png_writer.h"

namespace {

constexpr int kGlyph = 16;
constexpr int kScale = 2;
constexpr int kSide = 2 * kGlyph * kScale;  // 64 pixels
constexpr uint32_t kInk = 0x55FFFF;         // text cyan
constexpr uint32_t kGround = 0x101030;

bool DotSet(const zovi::app::FontPattern& p, int x, int y) {
  return p[2 + 2 * y + x / 8] & (0x80 >> (x % 8));
}

std::vector<uint32_t> Icon() {
  std::vector<uint32_t> rgb(kSide * kSide, kGround);
  for (int i = 0; i < zovi::program::kLogoChars; ++i) {
    const zovi::app::FontPattern& p = zovi::app::LogoPattern(i);
    int left = (i % 2) * kGlyph, top = (i / 2) * kGlyph;
    for (int y = 0; y < kSide / 2; ++y)
      for (int x = 0; x < kSide / 2; ++x)
        if (DotSet(p, x / kScale, y / kScale))
          rgb[(top * kScale + y) * kSide + left * kScale + x] = kInk;
  }
  return rgb;
}

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zovi-make-icon OUTPUT.png\n");
    return 2;
  }
  std::vector<uint32_t> rgb = Icon();
  std::string error = zovi::host::WritePng(argv[1], rgb.data(), kSide, kSide);
  if (!error.empty()) {
    std::fprintf(stderr, "zovi-make-icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return zovi::host::GuardedMain("zovi-make-icon", [&] { return Main(argc, argv); });
}
