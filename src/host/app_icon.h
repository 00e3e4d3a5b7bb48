#pragma once
// zovi's icon: the four logo characters of the header line (app/logo.h) in a 2 x 2 square,
// each dot kAppIconDot x kAppIconDot pixels, light on a dark ground. The window shows it, and
// zovi-make-icon writes it for the desktop's icon theme.
#include <cstdint>
#include <vector>

namespace zovi::host {

inline constexpr int kAppIconDot = 2;
inline constexpr int kAppIconSide = 2 * 16 * kAppIconDot;  // 64 pixels

// kAppIconSide x kAppIconSide pixels of 0x00RRGGBB, rows from the top.
std::vector<uint32_t> AppIcon();

}  // namespace zovi::host
