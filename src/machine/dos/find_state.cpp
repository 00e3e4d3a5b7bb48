/*
 * Gives out search slots in rotation; a fresh generation number makes Get() refuse the slot's
 * earlier holder.
 */
#include "machine/dos/find_state.h"

namespace zovi::machine::dos {

uint16_t FindSlots::Take() {
  uint16_t slot = next_;
  next_ = uint16_t((next_ + 1) % kFindSlots);
  slots_[slot] = FindSlot{};
  if (++generation_ == 0) ++generation_;  // 0 marks a slot never used
  slots_[slot].generation = generation_;
  return slot;
}

FindSlot* FindSlots::Get(uint16_t slot, uint16_t generation) {
  if (slot >= kFindSlots || slots_[slot].generation != generation || generation == 0)
    return nullptr;
  return &slots_[slot];
}

bool AttributeMatches(uint8_t attr, uint8_t mask) {
  constexpr uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;
  // Attribute 12h with mask 10h leaves 02h, so a hidden directory is not found.
  return (attr & kSpecial & ~mask) == 0;
}

}  // namespace zovi::machine::dos
