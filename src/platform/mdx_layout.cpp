/*
 * Hands the search to the mxdrv module, so both share one rule.
 */
#include "platform/mdx_layout.h"

#include "machine/mxdrv/mdx_file.h"

namespace zovi::platform {

std::optional<size_t> MdxDataStart(std::span<const uint8_t> data) {
  return machine::mxdrv::MdxDataStart(data);
}

}  // namespace zovi::platform
