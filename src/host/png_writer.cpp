#include "host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace zovi::host {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// libpng reports errors through longjmp; the message is kept for the caller.
void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

std::vector<uint8_t> ToRgbRow(const uint32_t* row, int width) {
  std::vector<uint8_t> out(size_t(width) * 3);
  for (int x = 0; x < width; ++x) {
    out[x * 3 + 0] = uint8_t(row[x] >> 16);
    out[x * 3 + 1] = uint8_t(row[x] >> 8);
    out[x * 3 + 2] = uint8_t(row[x]);
  }
  return out;
}

// Everything libpng touches between setjmp and longjmp lives in this frame or the caller's,
// with no destructors in between, so the jump leaves nothing half-built.
bool Encode(FILE* f, const std::vector<std::vector<uint8_t>>& rows, int width, int height,
            std::string& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (error.empty()) error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (const auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string WritePng(const std::string& path, const uint32_t* rgb, int width, int height) {
  if (width <= 0 || height <= 0) return "empty image";
  std::vector<std::vector<uint8_t>> rows;
  rows.reserve(height);
  for (int y = 0; y < height; ++y) rows.push_back(ToRgbRow(rgb + size_t(y) * width, width));

  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return std::strerror(errno);
  std::string error;
  bool ok = Encode(f.get(), rows, width, height, error);
  if (ok && (std::fflush(f.get()) != 0 || std::ferror(f.get()))) {
    error = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(f.release()) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  // Only a regular file is ours to remove; a device such as /dev/full stays.
  std::error_code ec;
  if (!ok && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return error;
}

}  // namespace zovi::host
