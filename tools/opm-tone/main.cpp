// opm-tone: renders one OPM patch to a WAV or FLAC file, for listening while developing.
//
//   opm-tone -o tone.wav [--con 4] [--fb 5] [--kc 0x48] [--kf 5] [--seconds 2] [--gate 1.5]
//            [--op "AR D1R D2R RR D1L TL KS MUL DT1 DT2 AMS-EN"]... (M1, C1, M2, C2 order)
//            [--lfrq 0xC8 --pmd 0 --amd 0 --wave 2 --pms 0 --ams 0] [--rate 48000]
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/audio/file_audio_sink.h"
#include "machine/sound/sound_system.h"

namespace {

using zovi::sound::kNativeRate;
using zovi::sound::SoundSystem;

struct OperatorParams {
  int ar = 31, d1r = 0, d2r = 0, rr = 7, d1l = 0, tl = 0, ks = 0, mul = 1, dt1 = 0, dt2 = 0,
      amsEn = 0;
};

bool ParseOperator(const std::string& text, OperatorParams& op) {
  std::istringstream in(text);
  std::array<int, 11> v{};
  for (int& x : v)
    if (!(in >> x)) return false;
  op = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders one YM2151 patch to a sound file."};
  std::string out = "tone.wav";
  int con = 7, fb = 0, kc = 0x48, kf = 5, rate = 48000;
  int lfrq = 0, pmd = 0, amd = 0, wave = 0, pms = 0, ams = 0;
  double seconds = 2.0, gate = 1.5;
  std::vector<std::string> ops;
  app.add_option("-o,--output", out, "output file (.wav or .flac)");
  app.add_option("--con", con, "algorithm 0-7")->check(CLI::Range(0, 7));
  app.add_option("--fb", fb, "M1 feedback 0-7")->check(CLI::Range(0, 7));
  app.add_option("--kc", kc, "key code (octave << 4 | note code)")->check(CLI::Range(0, 127));
  app.add_option("--kf", kf, "key fraction 0-63")->check(CLI::Range(0, 63));
  app.add_option("--seconds", seconds, "length of the file")->check(CLI::PositiveNumber);
  app.add_option("--gate", gate, "seconds before key-off")->check(CLI::NonNegativeNumber);
  app.add_option("--op", ops,
                 "operator \"AR D1R D2R RR D1L TL KS MUL DT1 DT2 AMS-EN\", up to four, in the "
                 "order M1 C1 M2 C2 (missing ones are silent)");
  app.add_option("--lfrq", lfrq, "LFO frequency 0-255")->check(CLI::Range(0, 255));
  app.add_option("--pmd", pmd, "LFO pitch depth 0-127")->check(CLI::Range(0, 127));
  app.add_option("--amd", amd, "LFO amplitude depth 0-127")->check(CLI::Range(0, 127));
  app.add_option("--wave", wave, "LFO waveform 0 saw, 1 square, 2 triangle, 3 noise")
      ->check(CLI::Range(0, 3));
  app.add_option("--pms", pms, "channel PMS 0-7")->check(CLI::Range(0, 7));
  app.add_option("--ams", ams, "channel AMS 0-3")->check(CLI::Range(0, 3));
  app.add_option("--rate", rate, "output rate in Hz")->check(CLI::Range(8000, 192000));
  CLI11_PARSE(app, argc, argv);

  // Operators in the MML order M1 C1 M2 C2; the chip's slot order is M1 M2 C1 C2.
  std::array<OperatorParams, 4> params{};
  for (int i = 0; i < 4; ++i) params[i].tl = 127;
  if (ops.empty()) params[0].tl = 0;
  if (ops.size() > 4) {
    std::fprintf(stderr, "opm-tone: at most four --op\n");
    return 2;
  }
  for (size_t i = 0; i < ops.size(); ++i) {
    if (!ParseOperator(ops[i], params[i])) {
      std::fprintf(stderr, "opm-tone: --op needs 11 numbers: %s\n", ops[i].c_str());
      return 2;
    }
  }
  std::string error;
  auto sink = zovi::host::FileAudioSink::Open(out, rate, &error);
  if (!sink) {
    std::fprintf(stderr, "opm-tone: %s\n", error.c_str());
    return 1;
  }
  SoundSystem sound(rate);
  sound.SetSink(sink.get());
  constexpr int kSlotOf[4] = {0, 2, 1, 3};  // M1 C1 M2 C2 -> slot k
  sound.WriteOpm(0x18, static_cast<uint8_t>(lfrq));
  sound.WriteOpm(0x19, static_cast<uint8_t>(amd));
  sound.WriteOpm(0x19, static_cast<uint8_t>(0x80 | pmd));
  sound.WriteOpm(0x1B, static_cast<uint8_t>(wave));
  sound.WriteOpm(0x20, static_cast<uint8_t>(0xC0 | (fb << 3) | con));
  sound.WriteOpm(0x28, static_cast<uint8_t>(kc));
  sound.WriteOpm(0x30, static_cast<uint8_t>(kf << 2));
  sound.WriteOpm(0x38, static_cast<uint8_t>((pms << 4) | ams));
  for (int i = 0; i < 4; ++i) {
    const OperatorParams& p = params[i];
    const int s = 8 * kSlotOf[i];
    sound.WriteOpm(0x40 + s, static_cast<uint8_t>(((p.dt1 & 7) << 4) | (p.mul & 15)));
    sound.WriteOpm(0x60 + s, static_cast<uint8_t>(p.tl & 127));
    sound.WriteOpm(0x80 + s, static_cast<uint8_t>(((p.ks & 3) << 6) | (p.ar & 31)));
    sound.WriteOpm(0xA0 + s, static_cast<uint8_t>((p.amsEn ? 0x80 : 0) | (p.d1r & 31)));
    sound.WriteOpm(0xC0 + s, static_cast<uint8_t>(((p.dt2 & 3) << 6) | (p.d2r & 31)));
    sound.WriteOpm(0xE0 + s, static_cast<uint8_t>(((p.d1l & 15) << 4) | (p.rr & 15)));
  }
  sound.WriteOpm(0x08, 0x78);
  const auto at = [](double s) { return static_cast<uint64_t>(s * kNativeRate); };
  sound.RenderTo(at(std::min(gate, seconds)));
  sound.WriteOpm(0x08, 0x00);
  sound.RenderTo(at(seconds));
  sound.Flush();
  if (!sink->Ok()) {
    std::fprintf(stderr, "opm-tone: %s: %s\n", out.c_str(), sink->Error().c_str());
    return 1;
  }
  std::printf("%s: %zu frames at %d Hz\n", out.c_str(), sink->Frames(), rate);
  return 0;
}
