#pragma once
// Archives for tests: made by the real archivers from a folder, or built byte by byte where
// a test needs what no archiver writes (Shift-JIS names, damage, paths out of the tree).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zovi::testing {

struct ArchiveFile {
  std::string name;  // stored bytes: Shift-JIS or UTF-8 as the test says
  std::string data;
};

// Runs `command` in `dir` through the shell; true when it exits 0.
inline bool RunIn(const std::string& dir, const std::string& command) {
  std::string line = "cd '" + dir + "' && " + command + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline void Put16(std::string* s, uint32_t v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char(v >> 8 & 0xFF));
}
inline void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// CRC-16 of LZH (polynomial A001h, reflected) and CRC-32 of ZIP (EDB88320h, reflected), bit
// by bit.
inline uint16_t Crc16(const std::string& d) {
  uint16_t c = 0;
  for (unsigned char b : d) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
  }
  return c;
}
inline uint32_t Crc32(const std::string& d) {
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : d) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

// One LZH member with a level 0 header: `packed` is the data as `method` holds it.
inline std::string LzhMember(const std::string& name, const std::string& original,
                             const std::string& method, const std::string& packed) {
  std::string h = method;
  Put32(&h, uint32_t(packed.size()));
  Put32(&h, uint32_t(original.size()));
  Put32(&h, 0x5A210000);  // 2025-01-01 00:00 as an MS-DOS stamp
  h.push_back(0x20);      // attribute
  h.push_back(0);         // level 0
  h.push_back(char(name.size()));
  h += name;
  Put16(&h, Crc16(original));
  uint8_t sum = 0;
  for (unsigned char c : h) sum = uint8_t(sum + c);
  return std::string(1, char(h.size())) + char(sum) + h + packed;
}

// An LZH archive of stored (-lh0-) members, level 0 headers.
inline std::string StoredLzh(const std::vector<ArchiveFile>& files) {
  std::string out;
  for (const auto& f : files) out += LzhMember(f.name, f.data, "-lh0-", f.data);
  return out + '\0';
}

// A ZIP of stored members; `utf8Flag` sets general purpose bit 11 on every name.
inline std::string StoredZip(const std::vector<ArchiveFile>& files, bool utf8Flag) {
  std::string out, central;
  for (const auto& f : files) {
    uint32_t offset = uint32_t(out.size());
    std::string common;
    Put16(&common, 10);                    // version needed
    Put16(&common, utf8Flag ? 0x800 : 0);  // flags
    Put16(&common, 0);                     // stored
    Put32(&common, 0x5A210000);            // time, date
    Put32(&common, Crc32(f.data));
    Put32(&common, uint32_t(f.data.size()));
    Put32(&common, uint32_t(f.data.size()));
    Put16(&common, uint16_t(f.name.size()));
    Put16(&common, 0);  // extra
    out += std::string("PK\3\4") + common + f.name + f.data;
    central += std::string("PK\1\2");
    Put16(&central, 20);  // made by
    central += common;
    Put16(&central, 0);  // comment
    Put16(&central, 0);  // disk
    Put16(&central, 0);  // internal attributes
    Put32(&central, 0);  // external attributes
    Put32(&central, offset);
    central += f.name;
  }
  uint32_t at = uint32_t(out.size());
  out += central + std::string("PK\5\6");
  Put32(&out, 0);
  Put16(&out, uint16_t(files.size()));
  Put16(&out, uint16_t(files.size()));
  Put32(&out, uint32_t(central.size()));
  Put32(&out, at);
  Put16(&out, 0);
  return out;
}

// A POSIX tar of regular files, names stored as given (up to 100 bytes).
inline std::string PlainTar(const std::vector<ArchiveFile>& files) {
  std::string out;
  for (const auto& f : files) {
    std::string h(512, '\0');
    h.replace(0, f.name.size(), f.name);
    auto octal = [&](size_t at, size_t width, uint64_t v) {
      std::string digits(width - 1, '0');
      for (size_t i = width - 1; i-- > 0; v >>= 3) digits[i] = char('0' + (v & 7));
      h.replace(at, width - 1, digits);
    };
    octal(100, 8, 0644);
    octal(108, 8, 0);
    octal(116, 8, 0);
    octal(124, 12, f.data.size());
    octal(136, 12, 1735689600);
    h[156] = '0';
    h.replace(257, 6, std::string("ustar\0", 6));
    h.replace(263, 2, "00");
    h.replace(148, 8, "        ");
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    octal(148, 7, sum);
    out += h + f.data + std::string((512 - f.data.size() % 512) % 512, '\0');
  }
  return out + std::string(1024, '\0');
}

}  // namespace zovi::testing
