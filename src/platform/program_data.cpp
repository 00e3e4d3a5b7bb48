#include "platform/program_data.h"

#include "machine/dos/dos_layout.h"

namespace zovi::platform {

namespace {
// From offset 6000h of the image's data area on (7 KB, up to the stream buffers at its end);
// below it the platform carries its own transfers to DOS (path strings, written bytes).
constexpr uint16_t kSegment = machine::dos::kProgramDataSeg + 0x0600;
}  // namespace

FarPtr ProgramData(Platform&, uint16_t off) {
  return FarPtr{kSegment, off};
}

}  // namespace zovi::platform
