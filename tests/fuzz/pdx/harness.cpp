// A song and its PDX bank loaded as the program loads them (the song file, the walk of its
// PCM tracks for the samples in use, the bank's header and samples read through DOS and sent
// to the driver), then a second of play, so that the fuzzed samples are decoded too.
//
// Input: one byte of load mode (0 plain, 1 with correction, 2 samples kept: taken modulo 3),
// a little-endian word n, n bytes of SONG.MDX, then BANK.PDX to the end. The seed songs name
// the bank "BANK".
#include <cstring>
#include <string>

#include "common/fuzz_support.h"
#include "platform/driver.h"
#include "playback/song_loader.h"
#include "support/program_fixture.h"

namespace {

using namespace zovi;

constexpr int kPlayMs = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader in(data, size);
  const uint16_t mode = in.Byte() % 3;
  const std::string song = in.Take(in.Word());
  const std::string bank = in.Rest();

  testing::ProgramFixture env;
  env.WriteFile("SONG.MDX", song);
  env.WriteFile("BANK.PDX", bank);
  program::Program& p = env.program();
  p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
  std::strcpy(p.songFileName, "SONG.MDX");
  p.pdxLoadMode = mode;
  playback::LoadSong(p);
  if (p.loadResult != 0) return 0;
  platform::DriverPlay(p.platform);
  fuzz::RunMachine(env.machine(), kPlayMs);
  return 0;
}
