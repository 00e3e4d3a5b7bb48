#include "playback/song_loader.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "platform/pdx_layout.h"
#include "platform/program_data.h"
#include "playback/sample_use.h"
#include "program/data_segment.h"
#include "program/run_flags.h"

namespace zovi::playback {

namespace {

constexpr uint16_t kWorkParagraphs = 0x1000;  // 64 KB

using platform::PdxHeaderEntry;

bool DriverTakesSamples(program::Program& p) {
  platform::FarPtr info = platform::ProgramData(p.platform, program::kDsDriverInfo);
  platform::DriverGetInfo(p.platform, info);
  return platform::PeekByte(p.platform, info + 5) & 0x01;
}

// PdxDirectory, the driver's PDX name, and ".PDX" unless the fourth character from the end
// is a dot. A path that would be longer than the loader's 130 characters is not cut down to
// some other name: it is treated like a missing bank (false).
bool BuildPdxPath(program::Program& p, char* path) {
  std::string full = p.pdxDirectory;
  platform::FarPtr at = platform::DriverGetPdxName(p.platform);
  // Reads up to 131 characters, one more than the limit, so a name without a terminator in that
  // range fails the length check below instead of passing as a shortened one.
  for (int i = 0; i <= kPdxPathMax; ++i) {
    char c = static_cast<char>(platform::PeekByte(p.platform, at + i));
    if (c == 0) break;
    full.push_back(c);
  }
  // The size test keeps the index from wrapping below zero. "A.PDX" has its dot fourth from the
  // end and stays; "DRUMS" becomes "DRUMS.PDX".
  if (full.size() < 4 || full[full.size() - 4] != '.') full += ".PDX";
  if (full.size() > kPdxPathMax) return false;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

// Reads the header copy into entries.
void ReadPdxEntries(program::Program& p, PdxHeaderEntry* entries) {
  uint8_t header[platform::kPdxHeaderBytes];
  platform::PeekBlock(p.platform, platform::ProgramData(p.platform, program::kDsPdxHeader), header,
                      sizeof header);
  for (int i = 0; i < platform::kPdxSamples; ++i) entries[i] = platform::PdxEntryAt(header, i);
}

// The budget pass: the units of the used samples in their order, up to the budget.
uint16_t BudgetTotal(const SampleUse& use, const PdxHeaderEntry* entries) {
  uint32_t total = 0;
  for (int i = 0; i < use.usedCount; ++i) {
    total += entries[use.used[i]].length / 32 + 1;
    if (total >= kPcmBudget) return kPcmBudget;
  }
  return static_cast<uint16_t>(total);
}

// The `length` bytes at `at` become silence, so that a sample the bank holds only in part
// (or not at all) is sent with its header's length and plays nothing past what was read,
// instead of whatever the block held before.
void Silence(program::Program& p, platform::FarPtr at, uint16_t length) {
  const std::vector<uint8_t> silence(length, platform::kAdpcmSilence);
  platform::PokeBlock(p.platform, at, silence.data(), length);
}

uint16_t SendSamples(program::Program& p, int handle, uint16_t block, const SampleUse& use,
                     const PdxHeaderEntry* entries) {
  uint32_t total = BudgetTotal(use, entries);
  platform::DriverClearPcm(p.platform);
  platform::FarPtr work{block, 0};
  for (int i = 0; i < use.usedCount; ++i) {
    uint8_t n = use.used[i];
    const uint16_t length = entries[n].length;
    if (length == 0) continue;
    int got = 0;
    if (platform::DosSeekSet(p.platform, handle, entries[n].start) == 0) {
      got = platform::DosRead(p.platform, handle, work, length);
      if (got < 0) return kLoadPdxSample;
    }
    if (got < length) Silence(p, work + got, static_cast<uint16_t>(length - got));
    uint32_t units = static_cast<uint32_t>(got) / 32 + 1;
    bool correct = false;
    if (p.pdxLoadMode == 1 && total + units < kPcmBudget) {
      total += units;
      correct = true;
    }
    platform::DriverSendPdxSample(p.platform, n, correct, work, length);
  }
  return 0;
}

// Steps from the driver information on; the work block holds the MDX data.
uint16_t LoadSamples(program::Program& p, uint16_t block, uint16_t mdxBytes) {
  if (!DriverTakesSamples(p) || p.pdxLoadMode == 2) return 0;
  SampleUse use = CountSamplesInUse(p, block, mdxBytes);
  if (use.usedCount == 0) return 0;
  char path[kPdxPathMax + 1];
  if (!BuildPdxPath(p, path)) return 0;
  int handle = platform::DosOpenRead(p.platform, path);
  if (handle < 0)  // a missing bank is no error; a damaged one is
    return p.platform.dosError == platform::DOSERR_DATA_ERROR ? kLoadArchiveDamaged : 0;
  platform::FarPtr header = platform::ProgramData(p.platform, program::kDsPdxHeader);
  uint16_t result = kLoadPdxHeader;
  if (platform::DosRead(p.platform, handle, header, platform::kPdxHeaderBytes) >= 0) {
    PdxHeaderEntry entries[platform::kPdxSamples];
    ReadPdxEntries(p, entries);
    result = SendSamples(p, handle, block, use, entries);
  }
  platform::DosClose(p.platform, handle);
  return result;
}

// `bytes` gets the number of bytes read and sent.
uint16_t ReadAndSendMdx(program::Program& p, uint16_t block, uint16_t& bytes) {
  int handle = platform::DosOpenRead(p.platform, p.songFileName);
  if (handle < 0)
    return p.platform.dosError == platform::DOSERR_DATA_ERROR ? kLoadArchiveDamaged : kLoadNoFile;
  int got = platform::DosRead(p.platform, handle, {block, 0}, kMdxReadLimit);
  platform::DosClose(p.platform, handle);
  if (got < 0) return kLoadReadFailed;
  bytes = static_cast<uint16_t>(got);
  if (platform::DriverSendMdx(p.platform, {block, 0}, bytes) != 0) return kLoadRefused;
  return 0;
}

}  // namespace

void LoadSong(program::Program& p) {
  p.loadResult = 0;
  platform::FarPtr preset = platform::ProgramData(p.platform, program::kDsDevicePreset);
  platform::PokeBlock(p.platform, preset, "\0\0\0\0\0\0\0\0", 8);
  platform::DriverClearDevicePreset(p.platform, preset);

  uint16_t block = 0;
  if (platform::DosAllocMem(p.platform, kWorkParagraphs, block) != 0) {
    p.loadResult = kLoadNoMemory;
    return;
  }
  uint16_t mdxBytes = 0;
  uint16_t result = ReadAndSendMdx(p, block, mdxBytes);
  if (result == 0) result = LoadSamples(p, block, mdxBytes);
  if (result == 0 && !(p.envFlags & program::EF_KEEP_DEVICE))
    platform::DriverInitDevices(p.platform);
  platform::DosFreeMem(p.platform, block);
  p.loadResult = result;
}

const char* LoadErrorText(uint16_t code) {
  switch (code) {
    case kLoadNoMemory:
      return "buffer needs 64KB.";
    case kLoadNoFile:
      return "can't file open";
    case kLoadReadFailed:
      return "buffer less than need";
    case kLoadRefused:
      return "can't MML store";
    case kLoadPdxHeader:
    case kLoadPdxSample:
      return "can't read PDX-file";
    case kLoadArchiveDamaged:
      return "archive damaged";
    default:
      return "MDX load error";
  }
}

}  // namespace zovi::playback
