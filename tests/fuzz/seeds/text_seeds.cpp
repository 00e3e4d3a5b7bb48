// Device tables, console output and scripts, in the input forms of their harnesses.
#include <array>
#include <initializer_list>

#include "seeds.h"

namespace zovi::fuzz {
namespace {

// A device table record: the name space-filled to 8 bytes, then eight devices.
std::string Record(std::string name, std::array<uint8_t, 8> devices) {
  name.resize(8, ' ');
  return name + std::string(devices.begin(), devices.end());
}

// The device harness's input: the song choice (0 SONG.MDX, 1 A.MDX, 2 LONGNAME.MDX, 3 X1.MDX;
// bit 7 no table), the devices to store, the table.
Seed TableInput(const char* name, uint8_t choice, const std::string& table) {
  return {name, std::string(1, char(choice)) + std::string("\x01\x02\x00\x00\x01\x00\x00\x02", 8) +
                    table};
}

// Console operations (see the console harness): 0 DOS write, 2 ConWrite, 3 window, 4 cursor,
// 5 attribute, 6 text mode or clear, 7 rectangle save and restore.
std::string Write(uint8_t op, const std::string& bytes) {
  return std::string(1, char(op)) + char(bytes.size()) + bytes;
}
std::string Op(std::initializer_list<uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<Seed> DeviceTableSeeds() {
  const std::string def = Record("*", {1, 1, 1, 1, 0, 0, 0, 0});
  const std::string song = Record("SONG", {2, 0, 0, 0, 0, 0, 0, 1});
  const std::string other = Record("OTHER", {0, 3, 0, 0, 0, 0, 0, 0});
  return {TableInput("replace", 0, def + other + song + other),
          TableInput("append", 1, def + song),
          TableInput("partial-tail", 3, def + song.substr(0, 7)),
          TableInput("no-default", 2, Record("longname", {0, 0, 1, 0, 0, 0, 0, 0}) + other),
          TableInput("empty", 0, ""),
          TableInput("no-table", 0x80, "")};
}

std::vector<Seed> ConsoleSeeds() {
  return {
      {"escapes", Write(0,
                        "\x1b[2J\x1b[5;10HHello\x1b[K\x1b[1;32;7mGreen\x1b[0m\x1b[s"
                        "\x1b[3A\x1b[12C*\x1b[u\x1b[1K\x1b[J\x1b[>5h\x1b[>5l")},
      {"sjis", Write(2,
                     "\x93\xfa\x96\x7b\x8c\xea \xb1\xb2\x85\x40\x86\x9e\x1b)3\x82\xa0"
                     "\x1b)0\x88\x9f") +
                   Op({4, 80, 3}) + Write(2, "\x93\xfa\x93\xfa")},
      {"window", Op({3, 10, 5, 40, 12}) + Write(1, "line\r\n\ttab\bX\x0b\x0c\x07\x1e") +
                     Write(0, std::string(20, '\n') + "\x1b[3L\x1b[2M\x1b"
                                                      "D\x1b"
                                                      "E\x1b"
                                                      "M")},
      {"rows", Write(0, "\x1b[>3h\x1b[>1h\x1b=5(\x1b[20;80Hend\x1b*\x1b[>1l\x1b[>3l\x1a") +
                   Op({6, 1, 6, 0})},
      {"rect", Op({5, 0x04, 0x02, 7, 1, 1, 10, 3, 8, 'A', 0, 0xe1, 0, 'B', 0, 0x41, 0}) +
                   Op({7, 70, 20, 90, 30, 0}) + Op({3, 1, 1, 80, 24})},
  };
}

std::vector<Seed> ScriptSeeds() {
  return {
      {"keys.txt",
       "# a session\nkey RIGHT\nkey SHIFT+RETURN\nkey CTRL+GRPH+F10\nkey NUM+\n"
       "down SHIFT\nup SHIFT\ntype Hello, world 123\nwait 800 # settle\n"},
      {"files.txt",
       "mouse 320 200 left\nmouse 0 399 right\nmouse 639 0\ntext out.txt\n"
       "shot screen.png\nstate state.json\naudio sound.wav\r\nwait 86400000\n"},
      {"bad.txt", "wait 1\nkey NOSUCHKEY\n"},
  };
}

}  // namespace zovi::fuzz
