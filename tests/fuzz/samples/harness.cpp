// zovi and zovi-render read a song's bank alike: the program loads a song and its bank as it
// does (LoadSong on drive A:), and zovi-render's bank reader, asked for the samples the
// program sent, must give the driver the same bytes for each, and no other sample. The
// property would fail on a sample the bank holds only in part, or on samples picked from
// another place in the song than where the driver takes its data to begin.
//
// Input as the pdx harness's: one byte of load mode (0 plain, 1 with correction: taken
// modulo 2), a little-endian word n, n bytes of SONG.MDX, then BANK.PDX to the end.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "common/fuzz_support.h"
#include "machine/mxdrv/driver.h"
#include "pdx_bank.h"
#include "platform/driver.h"
#include "playback/song_loader.h"
#include "support/program_fixture.h"

namespace {

using namespace zovi;

// Whether the program opened BANK.PDX (in any case) as the song's bank.
class BankOpened {
 public:
  explicit BankOpened(machine::Machine& m) {
    machine::FarPtr dos = m.Vector(0x21);
    m.InstallInterrupt(
        0x21,
        [this, &m, dos](machine::Regs& r) {
          if (r.ax == 0x3D00) {
            std::string name = m.memory().ReadString(r.ds_dx(), 128);
            for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
            opened = opened || name == "BANK.PDX";
          }
          m.code().Call(dos, r);
        },
        "bank open log");
  }
  bool opened = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader in(data, size);
  const uint16_t mode = in.Byte() % 2;
  const std::string song = in.Take(in.Word());
  const std::string bank = in.Rest();

  testing::ProgramFixture env;
  env.WriteFile("SONG.MDX", song);
  const std::filesystem::path bankPath = env.WriteFile("BANK.PDX", bank);
  program::Program& p = env.program();
  p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
  std::strcpy(p.songFileName, "SONG.MDX");
  p.pdxLoadMode = mode;
  BankOpened log(env.machine());
  playback::LoadSong(p);
  if (p.loadResult != 0 || !log.opened) return 0;

  // A fresh driver holds exactly what the program sent.
  const machine::mxdrv::SampleStore& held = env.machine().driver().samples();
  std::vector<int> sent;
  for (int n = 0; n < 96; ++n)
    if (held.Get(n)) sent.push_back(n);
  std::vector<tools::PdxEntry> read;
  std::string reason;
  fuzz::Require(tools::ReadPdxSamples(bankPath, sent, read, &reason),
                "zovi-render reads the bank the program read");
  fuzz::Require(read.size() == sent.size(), "zovi-render sends the samples the program sent");
  for (size_t i = 0; i < read.size(); ++i) {
    fuzz::Require(read[i].number == sent[i], "zovi-render sends the samples the program sent");
    fuzz::Require(read[i].data == held.Get(sent[i])->data,
                  "zovi-render sends the bytes the program sent");
  }
  return 0;
}
