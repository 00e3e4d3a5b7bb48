#include "machine/dos/short_name.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "machine/chargen/sjis.h"
#include "machine/chargen/utf8.h"

namespace zovi::machine::dos {

namespace {

// Characters DOS accepts in a name besides letters, digits and Shift-JIS.
constexpr std::string_view kNameSymbols = "!#$%&'()-@^_`{}~";

bool IsNameByte(uint8_t c) {
  if (c >= 0x80) return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return kNameSymbols.find(char(c)) != std::string_view::npos;
}

// Byte length of the character starting at s[i].
size_t CharLength(std::string_view s, size_t i) {
  return (chargen::IsSjisLead(uint8_t(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Checks one field (base or extension): 1..max bytes of name characters, double-byte
// characters whole.
bool IsField(std::string_view f, size_t max) {
  if (f.empty() || f.size() > max) return false;
  for (size_t i = 0; i < f.size();) {
    size_t n = CharLength(f, i);
    if (n == 1 && !IsNameByte(uint8_t(f[i]))) return false;
    if (n == 1 && chargen::IsSjisLead(uint8_t(f[i]))) return false;  // lead byte without trail
    i += n;
  }
  return true;
}

// The first `max` bytes of `s`, never splitting a double-byte character.
std::string CutSjis(std::string_view s, size_t max) {
  size_t i = 0;
  while (i < s.size()) {
    size_t n = CharLength(s, i);
    if (i + n > max) break;
    i += n;
  }
  return std::string(s.substr(0, i));
}

// Keeps name characters, turns the rest into "_", drops spaces and dots as VFAT does.
std::string AliasField(std::string_view sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    size_t n = CharLength(sjis, i);
    if (n == 2) {
      out.append(sjis.substr(i, 2));
    } else {
      uint8_t c = uint8_t(sjis[i]);
      if (c == ' ' || c == '.') {
      } else if (IsNameByte(c) && !chargen::IsSjisLead(c)) {
        out.push_back(char(c));
      } else {
        out.push_back('_');
      }
    }
    i += n;
  }
  return out;
}

}  // namespace

std::string UpperSjis(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    size_t n = CharLength(out, i);
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
    i += n;
  }
  return out;
}

bool IsShortName(std::string_view name) {
  size_t dot = name.find('.');
  // A trail byte is never a dot (2Eh is below 40h), so the first dot splits the fields.
  if (dot == std::string_view::npos) return IsField(name, 8);
  return IsField(name.substr(0, dot), 8) && IsField(name.substr(dot + 1), 3);
}

SjisConverter::SjisConverter()
    : cd_(iconv_open("CP932", "UTF-8")), back_(iconv_open("UTF-8", "CP932")) {}

SjisConverter::~SjisConverter() {
  if (cd_ != iconv_t(-1)) iconv_close(cd_);
  if (back_ != iconv_t(-1)) iconv_close(back_);
}

namespace {

bool Run(iconv_t cd, std::string_view text, std::string* result) {
  if (cd == iconv_t(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string in(text);
  std::string out(in.size() * 3 + 4, '\0');
  char* ip = in.data();
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) return false;
  out.resize(out.size() - ol);
  *result = std::move(out);
  return true;
}

}  // namespace

bool SjisConverter::ToUtf8(std::string_view sjis, std::string* utf8) {
  return Run(back_, sjis, utf8);
}

bool SjisConverter::Convert(std::string_view utf8, std::string* sjis) {
  for (size_t i = 0; i < utf8.size();) {
    size_t n = chargen::Utf8Length(utf8, i);
    if (n == 0) return false;
    i += n;
  }
  return Run(cd_, utf8, sjis);
}

std::string SjisConverter::ConvertLossy(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = chargen::Utf8Length(utf8, i);
    std::string one;
    if (n == 0) {
      out.push_back('_');
      i += 1;
      continue;
    }
    if (n == 1) {
      out.push_back(utf8[i]);
    } else if (Convert(utf8.substr(i, n), &one)) {
      out += one;
    } else {
      out.push_back('_');
    }
    i += n;
  }
  return out;
}

std::string FittingShortName(SjisConverter& conv, std::string_view hostName) {
  if (hostName.empty() || hostName[0] == '.') return {};
  std::string sjis;
  if (!conv.Convert(hostName, &sjis)) return {};
  sjis = UpperSjis(sjis);
  return IsShortName(sjis) ? sjis : std::string();
}

void AliasParts(SjisConverter& conv, std::string_view hostName, std::string* base,
                std::string* ext) {
  std::string sjis = UpperSjis(conv.ConvertLossy(hostName));
  // Leading dots belong to the base (hidden names); the extension follows the last dot.
  size_t first = sjis.find_first_not_of('.');
  std::string_view body =
      first == std::string::npos ? std::string_view() : std::string_view(sjis).substr(first);
  size_t dot = body.rfind('.');
  std::string b = AliasField(dot == std::string_view::npos ? body : body.substr(0, dot));
  std::string e = dot == std::string_view::npos ? std::string() : AliasField(body.substr(dot + 1));
  if (b.empty()) b = "_";
  *base = CutSjis(b, 6);
  *ext = CutSjis(e, 3);
}

std::string AliasWithTail(const std::string& base, const std::string& ext, int n) {
  std::string tail = "~" + std::to_string(n);
  std::string name = CutSjis(base, 8 - tail.size()) + tail;
  if (!ext.empty()) name += "." + ext;
  return name;
}

std::vector<std::string> AssignShortNames(SjisConverter& conv,
                                          const std::vector<std::string>& hostNames) {
  std::vector<std::string> names(hostNames.size());
  std::unordered_set<std::string> taken;
  // Names that fit claim themselves first, so an alias never takes a real name's place.
  for (size_t i = 0; i < hostNames.size(); ++i) {
    std::string fit = FittingShortName(conv, hostNames[i]);
    if (!fit.empty() && taken.insert(fit).second) names[i] = fit;
  }
  // The next tail number to try for each alias base, so a directory of thousands of
  // names sharing one base is named in one pass.
  std::unordered_map<std::string, int> nextTail;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (!names[i].empty()) continue;
    std::string base, ext;
    AliasParts(conv, hostNames[i], &base, &ext);
    int& n = nextTail[base + "." + ext];
    for (++n;; ++n) {
      std::string alias = AliasWithTail(base, ext, n);
      if (taken.insert(alias).second) {
        names[i] = alias;
        break;
      }
    }
  }
  return names;
}

namespace {

// One field in FCB form: `width` bytes, "*" filling the rest with "?", padded with spaces.
std::string FcbField(std::string_view f, size_t width) {
  std::string out;
  for (size_t i = 0; i < f.size() && out.size() < width; ++i) {
    if (f[i] == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out.push_back(f[i]);
  }
  out.resize(width, ' ');
  return out;
}

std::string FcbForm(std::string_view name) {
  if (name == "." || name == "..") return FcbField(name, 8) + "   ";
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return FcbField(name, 8) + FcbField("", 3);
  return FcbField(name.substr(0, dot), 8) + FcbField(name.substr(dot + 1), 3);
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  std::string n = FcbForm(name), p = FcbForm(pattern);
  for (size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

}  // namespace zovi::machine::dos
