/*
 * Passes the byte to the character generator's own lead-byte test.
 */
#include "platform/sjis.h"

#include "machine/chargen/sjis.h"

namespace zovi::platform {

bool SjisLead(uint8_t b) {
  return machine::chargen::IsSjisLead(b);
}

}  // namespace zovi::platform
