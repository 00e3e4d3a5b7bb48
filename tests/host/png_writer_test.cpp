/*
 * Writes frames with WritePng and decodes the files again through libpng, so the pixels on disk
 * are compared with the source frame. The failure cases compare the returned string, which is
 * empty on success and a one-line reason otherwise.
 */
#include "host/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace zovi::host {
namespace {

// Gives pixels as 0xRRGGBB, or an empty vector when either libpng step fails; width and height are
// set only once the header has been read.
std::vector<uint32_t> ReadPng(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Makes libpng convert to three bytes a pixel, which the i * 3 indexing relies on.
  image.format = PNG_FORMAT_RGB;
  width = int(image.width);
  height = int(image.height);
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  std::vector<uint32_t> rgb(size_t(width) * height);
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
  return rgb;
}

TEST(PngWriterTest, AScreenReadsBackPixelForPixel) {
  std::vector<uint32_t> frame(640 * 400);
  // The mask keeps the top byte zero, as ReadPng returns it; otherwise the frames could not be
  // equal. Dot (1, 1) is 7 ^ 131 = 0x84.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) frame[y * 640 + x] = uint32_t(x * 7 ^ y * 131) & 0xFFFFFF;
  frame[0] = 0xFF0000;
  frame[639] = 0x00FF00;
  frame[399 * 640] = 0x0000FF;
  std::string path = (std::filesystem::temp_directory_path() / "zovi_png_writer_test.png").string();
  ASSERT_EQ(WritePng(path, frame.data(), 640, 400), "");
  int w = 0, h = 0;
  std::vector<uint32_t> back = ReadPng(path, w, h);
  std::remove(path.c_str());
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(back, frame);
}

TEST(PngWriterTest, AnUnwritablePathIsAReasonNotACrash) {
  std::vector<uint32_t> frame(4 * 4, 0x123456);
  EXPECT_EQ(WritePng("/nonexistent-dir/x.png", frame.data(), 4, 4), "No such file or directory");
  // On Linux this device opens normally and fails on writing, so the error comes later than in the
  // case above.
  EXPECT_EQ(WritePng("/dev/full", frame.data(), 4, 4), "No space left on device");
  EXPECT_EQ(WritePng("/tmp/never.png", frame.data(), 0, 4), "empty image");
}

}  // namespace
}  // namespace zovi::host
