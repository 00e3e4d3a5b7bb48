// Writes zovi's icon (host/app_icon.h) as a PNG.
//
//   usage: zovi-make-icon OUTPUT.png
//
// Exit status: 0 written, 1 the file could not be written, 2 usage, 70 an internal error.
#include <cstdio>
#include <string>
#include <vector>

#include "host/app_icon.h"
#include "host/guarded_main.h"
#include "host/png_writer.h"

namespace {

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zovi-make-icon OUTPUT.png\n");
    return 2;
  }
  std::vector<uint32_t> rgb = zovi::host::AppIcon();
  std::string error =
      zovi::host::WritePng(argv[1], rgb.data(), zovi::host::kAppIconSide, zovi::host::kAppIconSide);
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
