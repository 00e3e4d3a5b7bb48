#pragma once
// What a display hook keeps while it sits in the driver's hook chain, and the decay record
// both hooks keep per part (display/hook_chain.h, display/channel_work.h).
#include <cstdint>

#include "platform/platform.h"

namespace zovi::program {

struct HookLink {
  platform::FarPtr first;         // the hook pointers the driver had at installation;
  platform::FarPtr second;        //   the hook ends by a far jump to `first`
  platform::FarPtr controlBlock;  // the hook reads the flag byte through this copy
  platform::FarPtr routine;       // where the hook itself lives (null: not installed)
};

// A part's bar: its level, calls left before a held note sinks a level, and calls left
// before a released one does.
struct VoiceDecay {
  uint8_t level = 0;
  uint8_t hold = 0;
  uint8_t release = 0;
};

}  // namespace zovi::program
