/*
 * Changes speed, volume and detune by reading the value from the control block, testing it against
 * its limit and writing it back only when the step is allowed. Fade, stop, pause, resume and PCM
 * clearing go to the driver instead.
 */
#include "playback/controls.h"

#include "platform/driver.h"
#include "playback/control_block.h"
#include "program/run_flags.h"

namespace zovi::playback {

namespace {
constexpr int kBaseSpeedLimit = 255;
constexpr int kAttenuationMax = 127;
constexpr int kDetuneBound = 767;  // exclusive
}  // namespace

// Only the sign of dir counts: 5 moves the speed by 1, just as 1 does.
int StepBaseSpeed(program::Program& p, int dir) {
  int v = CbWord(p, kCbBaseSpeed);
  if (dir < 0 && v > -kBaseSpeedLimit) {
    SetCbWord(p, kCbBaseSpeed, static_cast<int16_t>(v - 1));
    return v - 1;
  }
  if (dir > 0 && v < kBaseSpeedLimit) {
    SetCbWord(p, kCbBaseSpeed, static_cast<int16_t>(v + 1));
    return v + 1;
  }
  return v;
}

int StepVolume(program::Program& p, int dir) {
  int v = static_cast<int8_t>(CbByte(p, kCbAttenuation));
  if (dir > 0 && v <= 0) return v;
  if (dir < 0 && v == kAttenuationMax) return v;
  if (dir == 0) return v;
  // A positive dir means louder, hence less attenuation: dir 1 turns 40 into 39.
  v -= dir;
  SetCbByte(p, kCbAttenuation, static_cast<uint8_t>(v));
  return v;
}

int StepDetune(program::Program& p, int dir) {
  int v = CbWord(p, kCbMasterDetune);
  if (dir == 0) return v;
  int next = v + dir;
  // A step past the bound is refused whole, not cut to fit: 760 with dir 10 stays 760.
  if (next <= -kDetuneBound || next >= kDetuneBound) return v;
  SetCbWord(p, kCbMasterDetune, static_cast<int16_t>(next));
  return next;
}

void FadeOut(program::Program& p) {
  platform::DriverFadeOut(p.platform);
}
void StopSong(program::Program& p) {
  platform::DriverStop(p.platform);
}

void PauseSong(program::Program& p) {
  if (p.runFlags & program::RF_SONG_ENDED) return;
  platform::DriverPause(p.platform);
}

void ResumeSong(program::Program& p) {
  platform::DriverResume(p.platform);
}
void ClearPcm(program::Program& p) {
  platform::DriverClearPcm(p.platform);
}

}  // namespace zovi::playback
