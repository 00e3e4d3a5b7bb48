// opm-tone: renders one OPM patch to a WAV or FLAC file, for listening while developing, or
// a register script for the chip alone.
//
//   opm-tone -o tone.wav [--con 4] [--fb 5] [--kc 0x48] [--kf 5] [--seconds 2] [--gate 1.5]
//            [--op "AR D1R D2R RR D1L TL KS MUL DT1 DT2 AMS-EN"]... (M1, C1, M2, C2 order)
//            [--lfrq 0xC8 --pmd 0 --amd 0 --wave 2 --pms 0 --ams 0] [--rate 48000]
//   opm-tone --script FILE -o out.wav
//            (the chip's DAC output at its own rate, 62 500 Hz: no output stage, no resampling;
//            script lines in opm_script.h)
//
// Exit status: 0 done, 1 a file could not be read or written, 2 bad options or script lines.
#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/audio/file_audio_sink.h"
#include "host/part_file.h"
#include "machine/sound/opm.h"
#include "machine/sound/sound_system.h"
#include "opm_script.h"

namespace {

using zovi::sound::kNativeRate;
using zovi::sound::SoundSystem;

constexpr int kFileError = 1, kUsageError = 2;

// The output file, written beside and renamed over when whole (host/part_file.h).
struct Output {
  zovi::host::PartFile part;
  std::unique_ptr<zovi::host::FileAudioSink> sink;

  // False after the line saying why.
  bool Open(const std::string& path, int rate) {
    std::string error;
    if (part.Create(path, &error))
      sink = zovi::host::FileAudioSink::Open(part.Fd(), path, rate, &error);
    if (!sink) std::fprintf(stderr, "opm-tone: %s: %s\n", path.c_str(), error.c_str());
    return sink != nullptr;
  }
  // The file finished and put in place; false after the line saying why.
  bool Finish(const std::string& path) {
    std::string error;
    if (sink->Close(&error) && part.Commit(&error)) return true;
    std::fprintf(stderr, "opm-tone: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
};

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

struct PatchOptions {
  std::string out = "tone.wav";
  int con = 7, fb = 0, kc = 0x48, kf = 5, rate = 48000;
  int lfrq = 0, pmd = 0, amd = 0, wave = 0, pms = 0, ams = 0;
  double seconds = 2.0, gate = 1.5;
  std::vector<std::string> ops;
};

// One patch through the sound system (resampled to the output rate), keyed on for `gate`.
int RenderPatch(const PatchOptions& o) {
  // Operators in the MML order M1 C1 M2 C2; the chip's slot order is M1 M2 C1 C2.
  std::array<OperatorParams, 4> params{};
  for (int i = 0; i < 4; ++i) params[i].tl = 127;
  if (o.ops.empty()) params[0].tl = 0;
  if (o.ops.size() > 4) {
    std::fprintf(stderr, "opm-tone: at most four --op\n");
    return kUsageError;
  }
  for (size_t i = 0; i < o.ops.size(); ++i) {
    if (!ParseOperator(o.ops[i], params[i])) {
      std::fprintf(stderr, "opm-tone: --op needs 11 numbers: %s\n", o.ops[i].c_str());
      return kUsageError;
    }
  }
  Output file;
  if (!file.Open(o.out, o.rate)) return kFileError;
  SoundSystem sound(o.rate);
  sound.SetSink(file.sink.get());
  constexpr int kSlotOf[4] = {0, 2, 1, 3};  // M1 C1 M2 C2 -> slot k
  sound.WriteOpm(0x18, static_cast<uint8_t>(o.lfrq));
  sound.WriteOpm(0x19, static_cast<uint8_t>(o.amd));
  sound.WriteOpm(0x19, static_cast<uint8_t>(0x80 | o.pmd));
  sound.WriteOpm(0x1B, static_cast<uint8_t>(o.wave));
  sound.WriteOpm(0x20, static_cast<uint8_t>(0xC0 | (o.fb << 3) | o.con));
  sound.WriteOpm(0x28, static_cast<uint8_t>(o.kc));
  sound.WriteOpm(0x30, static_cast<uint8_t>(o.kf << 2));
  sound.WriteOpm(0x38, static_cast<uint8_t>((o.pms << 4) | o.ams));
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
  sound.RenderTo(at(std::min(o.gate, o.seconds)));
  sound.WriteOpm(0x08, 0x00);
  sound.RenderTo(at(o.seconds));
  sound.Flush();
  const size_t written = file.sink->Frames();
  if (!file.Finish(o.out)) return kFileError;
  std::printf("%s: %zu frames at %d Hz\n", o.out.c_str(), written, o.rate);
  return 0;
}

// False with errno set when the file cannot be read (a directory gets as far as the read).
bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;
  }
  return !in.bad();
}

// A register script on the chip alone: its DAC output, 16-bit stereo at the chip's rate.
int RenderScript(const std::string& script, const std::string& out) {
  std::string text;
  if (!ReadFile(script, &text)) {
    std::fprintf(stderr, "opm-tone: %s: %s\n", script.c_str(), std::strerror(errno));
    return kFileError;
  }
  zovi::sound::OpmScriptError bad;
  const auto steps = zovi::sound::ParseOpmScript(text, &bad);
  if (!steps) {
    std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), bad.line, bad.what.c_str());
    return kUsageError;
  }
  Output file;
  if (!file.Open(out, kNativeRate)) return kFileError;
  zovi::sound::Opm opm;
  std::vector<float> frames(2 * zovi::sound::kOpmScriptPiece);
  zovi::sound::PlayOpmScript(opm, *steps, [&](const int32_t* left, const int32_t* right, int n) {
    // The sink's 16-bit PCM is the float times 32768, limited to -32768 .. 32767, so the file
    // holds the chip's values exactly.
    constexpr float kScale = 1.0f / 32768.0f;
    for (int i = 0; i < n; ++i) {
      frames[2 * i] = static_cast<float>(left[i]) * kScale;
      frames[2 * i + 1] = static_cast<float>(right[i]) * kScale;
    }
    file.sink->Write(frames.data(), static_cast<size_t>(n));
  });
  const size_t written = file.sink->Frames();
  if (!file.Finish(out)) return kFileError;
  std::printf("%s: %zu frames at %d Hz\n", out.c_str(), written, kNativeRate);
  return 0;
}

int Run(int argc, char** argv) {
  CLI::App app{"Renders one YM2151 patch, or a register script for the chip, to a sound file."};
  PatchOptions o;
  std::string script;
  app.add_option("-o,--output", o.out, "output file (.wav or .flac)");
  CLI::Option* scriptOption = app.add_option(
      "--script", script,
      "render this register script (lines 'w RR VV', 's N', '#' comments) at the chip's rate");
  const std::vector<CLI::Option*> patch = {
      app.add_option("--con", o.con, "algorithm 0-7")->check(CLI::Range(0, 7)),
      app.add_option("--fb", o.fb, "M1 feedback 0-7")->check(CLI::Range(0, 7)),
      app.add_option("--kc", o.kc, "key code (octave << 4 | note code)")->check(CLI::Range(0, 127)),
      app.add_option("--kf", o.kf, "key fraction 0-63")->check(CLI::Range(0, 63)),
      app.add_option("--seconds", o.seconds, "length of the file")->check(CLI::PositiveNumber),
      app.add_option("--gate", o.gate, "seconds before key-off")->check(CLI::NonNegativeNumber),
      app.add_option("--op", o.ops,
                     "operator \"AR D1R D2R RR D1L TL KS MUL DT1 DT2 AMS-EN\", up to four, in "
                     "the order M1 C1 M2 C2 (missing ones are silent)"),
      app.add_option("--lfrq", o.lfrq, "LFO frequency 0-255")->check(CLI::Range(0, 255)),
      app.add_option("--pmd", o.pmd, "LFO pitch depth 0-127")->check(CLI::Range(0, 127)),
      app.add_option("--amd", o.amd, "LFO amplitude depth 0-127")->check(CLI::Range(0, 127)),
      app.add_option("--wave", o.wave, "LFO waveform 0 saw, 1 square, 2 triangle, 3 noise")
          ->check(CLI::Range(0, 3)),
      app.add_option("--pms", o.pms, "channel PMS 0-7")->check(CLI::Range(0, 7)),
      app.add_option("--ams", o.ams, "channel AMS 0-3")->check(CLI::Range(0, 3)),
      app.add_option("--rate", o.rate, "output rate in Hz")->check(CLI::Range(8000, 192000))};
  for (CLI::Option* option : patch) scriptOption->excludes(option);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kUsageError;
  }
  return script.empty() ? RenderPatch(o) : RenderScript(script, o.out);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "opm-tone: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "opm-tone: unexpected error\n");
  }
  return kFileError;
}
