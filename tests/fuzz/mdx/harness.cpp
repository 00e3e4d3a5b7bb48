// An MDX song into the sound driver as the program sends it (int F1h, from conventional
// memory), then three seconds of play with the chips rendered: the driver's parser, its
// sequencer on every track and the OPM and ADPCM emulation behind it.
//
// Input: the MDX file.
#include "common/fuzz_support.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "support/program_fixture.h"

namespace {

using namespace zovi;

constexpr platform::FarPtr kSongAt{0x6000, 0};  // free conventional memory
constexpr int kPlayMs = 3000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFF) return 0;  // one segment is all the driver call can name
  testing::ProgramFixture env;  // drive A: an empty folder, so that the boot lists nothing
  machine::Machine& m = env.machine();
  platform::Platform p{&m};
  platform::PokeBlock(p, kSongAt, data, size);
  if (platform::DriverSendMdx(p, kSongAt, uint16_t(size)) != 0) return 0;
  platform::DriverPlay(p);
  fuzz::RunMachine(m, kPlayMs);
  platform::DriverStop(p);
  return 0;
}
