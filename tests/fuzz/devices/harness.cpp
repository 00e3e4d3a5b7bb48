// ZADO.MDV, the device table, read and written as the device screen does: the lookup of the
// song under the list cursor, then a store of the driver's devices as its record. Checked
// beyond the sanitizers: a store that reports success leaves every other byte of the file as
// it was, and the next lookup finds the record with the devices stored.
//
// Input: one byte choosing the song under the cursor (and, bit 7, no table file at all),
// eight bytes of devices sent to the driver before the store, then ZADO.MDV to the end.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/fuzz_support.h"
#include "devices/device_record.h"
#include "devices/device_table.h"
#include "platform/driver.h"
#include "playback/devices_refresh.h"
#include "support/program_fixture.h"

namespace {

using namespace zovi;
using Devices = std::array<uint8_t, devices::kParts>;

const char* const kSongs[] = {"SONG.MDX", "A.MDX", "LONGNAME.MDX", "X1.MDX"};

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The driver's devices read and the song under the list cursor, as when the device screen
// opens.
program::Program& Ready(testing::ProgramFixture& env, const char* song) {
  program::Program& p = env.program();
  p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
  playback::RefreshDevices(p);
  program::FileList& list = p.fileList;
  list.count = 1;
  list.cursor = 0;
  std::snprintf(list.entries[0].name, sizeof list.entries[0].name, "%s", song);
  list.entries[0].flags = 0;
  return p;
}

// What a lookup gives the driver for a record holding `stored`.
Devices AsLookedUp(const Devices& stored, int deviceCount) {
  Devices d = stored;
  for (uint8_t& n : d)
    if (n > deviceCount) n = 0;
  return d;
}

std::string From(const std::string& s, size_t at) {
  return at < s.size() ? s.substr(at) : std::string();
}

// Only the 16 bytes of the stored record may differ: a record replaced in place, or one
// appended right after the last whole record of a file without a partial tail.
void CheckStoredInPlace(const std::string& before, const std::string& after, int result) {
  constexpr size_t kRecord = devices::kRecordBytes;
  if (result == 1) {
    fuzz::Require(after.size() == before.size(), "a replaced record leaves the size as it was");
  } else {
    fuzz::Require(before.size() % kRecord == 0 && after.size() == before.size() + kRecord,
                  "an appended record goes at the end, on a record boundary");
  }
  size_t first = 0;
  while (first < before.size() && first < after.size() && before[first] == after[first]) ++first;
  const size_t end = first - first % kRecord + kRecord;
  fuzz::Require(From(after, end) == From(before, end),
                "the bytes behind the stored record are unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader in(data, size);
  const uint8_t choice = in.Byte();
  Devices wanted;
  for (uint8_t& d : wanted) d = in.Byte();
  const std::string table = in.Rest();

  testing::ProgramFixture env;
  const bool tableMissing = choice & 0x80;
  if (!tableMissing) env.WriteFile("ZADO.MDV", table);
  program::Program& p = Ready(env, kSongs[choice % std::size(kSongs)]);

  devices::LookupSongDevices(p);
  devices::SendDriverDevices(p, wanted.data());
  Devices stored;
  devices::ReadDriverDevices(p, stored.data());
  const int result = devices::StoreSongDevices(p);
  if (result < 0) return 0;
  if (!tableMissing) CheckStoredInPlace(table, FileBytes(env.root() / "ZADO.MDV"), result);

  devices::SendDriverDevices(p, Devices{}.data());
  fuzz::Require(devices::LookupSongDevices(p) == 0, "the stored record is found");
  Devices found;
  devices::ReadDriverDevices(p, found.data());
  fuzz::Require(found == AsLookedUp(stored, p.deviceCount), "the lookup gives the devices stored");
  return 0;
}
