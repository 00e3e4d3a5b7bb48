#include "devices/devices_fixture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/bios/key_names.h"
#include "machine/bios/key_tables.h"
#include "machine/bios/keyboard.h"
#include "machine/mouse/mouse.h"
#include "platform/console.h"
#include "platform/driver.h"
#include "platform/far_memory.h"
#include "playback/devices_refresh.h"

namespace zovi::devices {

void UserScript::Then(std::function<void()> act, int after, std::function<bool()> when) {
  steps_.push_back({std::move(act), after, std::move(when)});
}

void UserScript::Key(const std::string& name) {
  // Captures a copy of the name, since the step runs long after the caller's string may be gone.
  Then([this, name] {
    const auto code = machine::KeyCodeFor(*machine::KeyNumberByName(name), 0);
    m_.keyboard().PressKey(code->scan, code->character);
  });
}

void UserScript::Keys(std::initializer_list<const char*> names) {
  for (const char* name : names) Key(name);
}

// Queues two steps, press and release, with exactly one button down in between.
void UserScript::Click(int x, int y, bool right) {
  Then([this, x, y, right] {
    m_.mouse().SetPosition(x, y);
    m_.mouse().SetButtons(!right, right);
  });
  Then([this] { m_.mouse().SetButtons(false, false); }, 2000);
}

// With the default wait of 4, three calls return early and the fourth may act; if the condition
// fails then, it is tried again on each later call. After the last step the same counter measures
// patience, sending ESC every 200000 calls so that nested screens can be left one by one.
void UserScript::TakeInput() {
  constexpr int kPatience = 200000;
  if (next_ == steps_.size()) {
    if (++checks_ % kPatience == 0) {
      overran_ = true;
      m_.keyboard().PressKey(0x00, 0x1B);
    }
    return;
  }
  Step& step = steps_[next_];
  if (++checks_ < step.after || (step.when && !step.when())) return;
  checks_ = 0;
  ++next_;
  step.act();
}

program::Program& DevicesTest::Ready() {
  program::Program& p = env.program();
  p.driverControlBlock = platform::DriverGetControlBlock(p.platform);
  playback::RefreshDevices(p);
  SetSong("SONG.MDX");
  return p;
}

void DevicesTest::SetSong(const char* name, uint8_t flags) {
  program::FileList& list = prog().fileList;
  list.count = 1;
  list.cursor = 0;
  snprintf(list.entries[0].name, sizeof list.entries[0].name, "%s", name);
  list.entries[0].flags = flags;
}

void DevicesTest::SetDriverDevices(const Devices& d) {
  program::Program& p = prog();
  platform::FarPtr at{0x6000, 0};
  platform::PokeBlock(p.platform, at, d.data(), d.size());
  platform::DriverSetPartDevices(p.platform, at);
}

Devices DevicesTest::DriverDevices() {
  program::Program& p = prog();
  Devices d{};
  platform::FarPtr at = platform::DriverGetPartDevices(p.platform, platform::FarPtr{0x6000, 0});
  platform::PeekBlock(p.platform, at, d.data(), d.size());
  return d;
}

namespace {
// Compares in upper case, as the host may hold the name in either case. A directory of that name
// matches too.
std::filesystem::path FindTable(const std::filesystem::path& root) {
  for (const auto& e : std::filesystem::directory_iterator(root)) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (name == "ZADO.MDV") return e.path();
  }
  return {};
}
}  // namespace

bool DevicesTest::TableExists() {
  return !FindTable(env.root()).empty();
}

// A missing file and an empty one both give an empty string; TableExists tells them apart.
std::string DevicesTest::TableBytes() {
  std::filesystem::path file = FindTable(env.root());
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Record(const std::string& name, const Devices& d) {
  std::string r = name;
  // Also cuts a name longer than 8 characters, so a record stays 16 bytes; case is left as given.
  r.resize(8, ' ');
  r.append(reinterpret_cast<const char*>(d.data()), d.size());
  return r;
}

}  // namespace zovi::devices
