#pragma once
// Where an MDX song's data begins, by the driver's own rule, for the program's walk over the
// copy of the song it read: the title ends at the first 1Ah, the PDX name at the first 00h
// after it, and the data starts just after that 00h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zovi::platform {

// The offset base B of `data`; nothing when the title or the PDX name is not terminated.
std::optional<size_t> MdxDataStart(std::span<const uint8_t> data);

}  // namespace zovi::platform
