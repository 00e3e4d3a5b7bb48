// Songs and banks: each plan touches other driver commands, so that the fuzzer starts from
// streams where every command is in reach of a small change.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "adpcm_encoder.h"
#include "demo_folder.h"
#include "pdx_writer.h"
#include "seeds.h"
#include "song.h"
#include "songs.h"

namespace zovi::fuzz {
namespace {

using tools::SongPlan;

constexpr char kBankName[] = "BANK";  // the PDX harness writes its bank as BANK.PDX

SongPlan FmPlan() {
  SongPlan s;
  s.titleUtf8 = "fm";
  s.voices = {tools::kPiano, tools::kBass, tools::kNoiseHat};
  s.tracks = {"t150 @1 v12 q6 p3 L o4 l8 cdefgab>c< [e&f g]3 a4.r8",
              "@2 v10 D8 k2 o2 [c4 @q2 g4 / e4]2 ( c2 ) c2",
              "@1 v9 MP2,8,320 MD6 MPON o5 c1 MPOF c1",
              "@1 @v100 y56,20 o3 g2 > c2",
              "",
              "",
              "",
              "@7 w20 v8 o6 [c16]16"};
  return s;
}

SongPlan TempoPlan() {
  SongPlan s;
  s.titleUtf8 = "tempo";
  s.voices = {tools::kLead};
  s.tracks = {"@t180 @4 v15 o4 c8 t60 d8 t240 e%3 f%300 r%200 g+8 a-8 b#16 n60,4"};
  return s;
}

SongPlan PcmPlan() {
  SongPlan s;
  s.titleUtf8 = "pcm";
  s.pdxName = kBankName;
  s.voices = {tools::kBass};
  s.tracks = {"t120 @2 v10 o2 c4 g4",
              "",
              "",
              "",
              "",
              "",
              "",
              "",
              "v12 p3 [n0,8 n1,8 n2,16 n2,16 n3,8]2 w2 n1,8"};
  return s;
}

SongPlan Pcm8Plan() {
  SongPlan s;
  s.titleUtf8 = "pcm8";
  s.pdxName = kBankName;
  s.pcm8 = true;
  s.voices = {tools::kStrings};
  s.tracks.assign(16, "");
  s.tracks[0] = "t140 @3 v8 o3 g1";
  for (int i = 0; i < 4; ++i)
    s.tracks[size_t(8 + i)] =
        "v" + std::to_string(6 + i) + " p" + std::to_string(i) + " n" + std::to_string(i) + ",8 r8";
  return s;
}

std::string Compose(const SongPlan& plan) {
  std::string error;
  const auto song = tools::ComposeSong(plan, &error);
  if (!song) {
    std::fprintf(stderr, "zovi-fuzz-seeds: %s: %s\n", plan.titleUtf8.c_str(), error.c_str());
    std::exit(1);
  }
  return std::string(song->mdx.begin(), song->mdx.end());
}

// A decaying tone of `count` samples, ADPCM-encoded.
std::vector<uint8_t> Tone(int count, double cycles) {
  std::vector<int16_t> pcm(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    pcm[size_t(i)] = int16_t(20000 * std::exp(-4.0 * i / count) * std::sin(cycles * i / count));
  return tools::EncodeAdpcm(pcm);
}

std::string Bank() {
  tools::PdxBank bank;
  for (int n = 0; n < 4; ++n) bank.Set(n, Tone(128 << n, 20.0 * (n + 1)));
  const std::vector<uint8_t> file = bank.Build();
  return std::string(file.begin(), file.end());
}

// The PDX harness's input: load mode, the song's length, the song, the bank.
Seed PdxInput(const char* name, uint8_t mode, const std::string& song, const std::string& bank) {
  std::string bytes(1, char(mode));
  bytes += char(song.size() & 0xFF);
  bytes += char(song.size() >> 8);
  return {name, bytes + song + bank};
}

}  // namespace

// The small plans above, and the demo songs: whole pieces of music, a few hundred bytes to
// two kilobytes each.
std::vector<Seed> MdxSeeds() {
  std::vector<Seed> seeds = {{"fm.mdx", Compose(FmPlan())},
                             {"tempo.mdx", Compose(TempoPlan())},
                             {"pcm.mdx", Compose(PcmPlan())},
                             {"pcm8.mdx", Compose(Pcm8Plan())}};
  for (const tools::DemoSong& demo : tools::DemoSongs())
    seeds.push_back(
        {"demo-" + std::filesystem::path(demo.path).filename().string(), Compose(demo.plan)});
  return seeds;
}

std::vector<Seed> PdxSeeds() {
  const std::string pcm = Compose(PcmPlan()), pcm8 = Compose(Pcm8Plan()), bank = Bank();
  SongPlan drums = tools::DrumsSong();  // six samples, of which the bank has four
  drums.pdxName = kBankName;
  return {PdxInput("pcm", 0, pcm, bank), PdxInput("pcm-corrected", 1, pcm, bank),
          PdxInput("pcm8", 0, pcm8, bank), PdxInput("cut-bank", 0, pcm, bank.substr(0, 900)),
          PdxInput("drums", 0, Compose(drums), bank)};
}

// The pdx harness's seeds, a bank that holds a sample only in part and one whose entry lies
// past its end, and a song whose title holds a NUL.
std::vector<Seed> SampleSeeds() {
  std::vector<Seed> seeds = PdxSeeds();
  const std::string pcm = Compose(PcmPlan()), bank = Bank();
  std::string outside = bank.substr(0, 800);
  outside.replace(0, 8, std::string("\0\x01\x86\xA0\0\0\xFF\xFF", 8));  // 100000, FFFFh
  seeds.push_back(PdxInput("outside-bank", 0, pcm, outside));
  seeds.push_back(PdxInput("nul-title", 0, pcm.substr(0, 1) + '\0' + pcm.substr(1), bank));
  return seeds;
}

}  // namespace zovi::fuzz
