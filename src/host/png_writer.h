#pragma once
// Screenshots: a 0x00RRGGBB image to an 8-bit RGB PNG file.
#include <cstdint>
#include <string>

namespace zovi::host {

// Writes `width` x `height` pixels, rows top first. Returns an empty string on success,
// otherwise a one-line reason (the file cannot be created, the disk is full, ...); a failed
// write leaves no partial file behind.
std::string WritePng(const std::string& path, const uint32_t* rgb, int width, int height);

}  // namespace zovi::host
