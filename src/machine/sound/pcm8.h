// Eight-channel ADPCM / PCM mixer in the manner of PCM8 on the X68000, and the single-channel
// mode of the MSM6258 alone. Rendered on the OPM's sample grid: every ADPCM rate divides
// 62 500 Hz by an integer, so a decoded value lasts a whole number of native samples.
//
// Rate index  rate (Hz)   native samples per value  data
//   0         3 906.25    16                        ADPCM
//   1         5 208.33    12                        ADPCM
//   2         7 812.5      8                        ADPCM
//   3        10 416.67     6                        ADPCM
//   4        15 625        4                        ADPCM
//   5        15 625        4                        16-bit signed big-endian PCM (PCM8 mode)
//   6        15 625        4                        8-bit signed PCM (PCM8 mode)
//   7        -             -                        no output (PCM8 mode)
// In single-channel mode indexes 5-7 play as 4.
//
// Level: a decoded 12-bit value times the gain of its volume (x16: 2 3 4 5 6 8 10 12 16 20 24
// 32 40 48 64 80, volume 8 = 16 = unity on the 16-bit scale). ADPCM values are those the
// MSM6258's 10-bit DAC plays (AdpcmDac). 16-bit PCM is scaled by 1/16 and 8-bit PCM by 16 into
// the 12-bit range first.
//
// Pan: 0 off, 1 left, 2 right, 3 both (bit 0 = left, bit 1 = right).
// First-order correction interpolates linearly between decoded values; without it each value
// is held. After the last value the next one is taken as 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/sound/adpcm.h"

namespace zovi::sound {

inline constexpr std::array<int, 8> kPcmRateDivider = {16, 12, 8, 6, 4, 4, 4, 0};
inline constexpr std::array<int, 16> kPcm8GainX16 = {2,  3,  4,  5,  6,  8,  10, 12,
                                                     16, 20, 24, 32, 40, 48, 64, 80};

class Pcm8 {
 public:
  static constexpr int kChannels = 8;

  Pcm8() { Reset(); }
  void Reset();

  // pcm8 = false: only channel 0 sounds, as the MSM6258 alone; the others are stopped and
  // Play on them is ignored. The volume still applies in that mode (8 = the chip's level).
  void SetMode(bool pcm8);
  bool Pcm8Mode() const { return pcm8_; }

  // Starts a sample on a channel from its first byte; the caller keeps `data` alive while the
  // channel is busy. Volume 0..15, pan as above.
  void Play(int ch, const uint8_t* data, size_t bytes, int rateIndex, int volume, int pan,
            bool correction);
  void Stop(int ch);
  // These act at once on a sounding sample; the driver decides when to call them.
  void SetVolume(int ch, int v);
  void SetPan(int ch, int p);
  void SetRate(int ch, int r);
  bool Busy(int ch) const { return channels_[ch].active; }

  // Adds `frames` native samples of every sounding channel to the buffers.
  void Render(int32_t* left, int32_t* right, int frames);
  // The same onto silence: the buffers get the channels' sum (0 where none sounds), whatever
  // they held.
  void RenderOnSilence(int32_t* left, int32_t* right, int frames);
  // The same without vector units: the fallback Render takes on processors without AVX2 (the
  // tests hold both to the same output).
  void RenderPortable(int32_t* left, int32_t* right, int frames);
  // The vector path decodes the ADPCM of all channels in lockstep where the processor has
  // AVX-512BW/VL; false makes it decode channel by channel, as without them (tests compare).
  void UseLockstepDecode(bool on);

 private:
  enum class Format : uint8_t { kAdpcm, kPcm16, kPcm8 };

  struct Channel {
    const uint8_t* data = nullptr;
    size_t total = 0;  // decoded values in the sample
    size_t next = 0;   // index of the next value to fetch
    Format format = Format::kAdpcm;
    int32_t signal = 0, stepIndex = 0;  // ADPCM decoder state (as AdpcmDecoder's)
    int divider = 4, phase = 0;
    int32_t cur = 0, ahead = 0;  // x[k] and x[k+1], 12-bit scale
    int32_t gain = 16;
    int32_t maskL = -1, maskR = -1;
    bool correction = false;
    bool curIsLast = false;
    bool active = false;
  };

  static void ApplyRate(Channel& c, int rateIndex, bool pcm8);
  static int32_t Fetch(Channel& c);
  static void Prefetch(Channel& c);
  static void FetchRun(Channel& c, int32_t* dst, int count);
  // The values a chunk of a channel needs and the stretch it renders.
  struct Run {
    int phase;    // position in the first period
    int crossed;  // period boundaries crossed: v[0..crossed+1] are filled
    int periods;  // periods (whole or in part) rendered before the sample ends
  };
  // TakeRun in two halves around the decoding, for decoders that serve several channels at once:
  // Begin sets v[0], v[1] and says how many values the chunk needs decoded into v + 2 (the
  // caller decodes them, moving the channel), End finishes the run.
  struct Plan {
    size_t after;  // real values after the current one
    int phase;
    int crossed;
    int end;    // (phase + frames) % divider
    int fetch;  // values to decode into v + 2
  };
  static Plan BeginRun(Channel& c, int32_t* v, int frames, int divider);
  static Run EndRun(Channel& c, int32_t* v, const Plan& p);
  template <int kDivider>
  static Run TakeRun(Channel& c, int32_t* v, int frames);
  // ADPCM values of up to eight channels decoded in lockstep, one channel per AVX2 lane: the
  // codes of each start at a whole byte.
  struct AdpcmLane {
    Channel* channel;
    const uint8_t* bytes;
    int32_t* dst;
    int values;
  };
  static void DecodeAdpcmLanes(AdpcmLane* lanes, int n);
  static void DecodeLanes(AdpcmLane* lanes, int n);
  static bool LockstepDecodeAvailable();
  static void RenderChannel(Channel& c, int32_t* left, int32_t* right, int frames);
  template <int kDivider>
  static void RenderRun(Channel& c, int32_t* left, int32_t* right, int frames);
  template <int kDivider>
  static void RenderChunk(Channel& c, int32_t* left, int32_t* right, int frames);
  void Render(int32_t* left, int32_t* right, int frames, bool onSilence);
  void RenderChunkAvx2(int32_t* left, int32_t* right, int frames, bool onSilence);
  template <int kDivider>
  static void ChannelAvx2(Channel& c, int32_t* v, const Run& run, int32_t* acc, bool first,
                          int frames);

  static constexpr int kChunk = 1024;  // frames rendered from one run of decoded values
  // Room for the values of a chunk at the shortest period, and for whole 8-lane reads past them.
  static constexpr int kRunValues = kChunk / 4 + 24;
  // Most values a chunk decodes for one channel (at the shortest period).
  static constexpr int kMaxFetch = kChunk / 4;

  std::array<Channel, kChannels> channels_;
  bool pcm8_ = true;
  bool lockstep_ = LockstepDecodeAvailable();
};

}  // namespace zovi::sound
