#pragma once
// DOS 8.3 names for host names.
//
// A host name is shown as DOS shows it: upper case, base of 1-8 bytes, optionally a dot and
// an extension of 1-3 bytes, only characters DOS allows in names. Host names are UTF-8; when
// one converts to Shift-JIS (CP932) and the result fits 8.3, the Shift-JIS form is the name.
// Any other name gets an alias in the VFAT style (LONGNA~1.MDX); within one directory the
// aliases are handed out in the byte order of the host names, so they are stable for as long
// as the directory holds the same names.
//
// Shift-JIS is a double-byte code (chargen/sjis.h): a lead byte is followed by a trail byte
// 40h-FCh, which may be a letter or a backslash. Upper-casing, splitting at separators and
// truncating therefore walk the text character by character, never byte by byte.
#include <iconv.h>

#include <string>
#include <string_view>
#include <vector>

namespace zovi::machine::dos {

// Upper-cases single-byte letters, leaving double-byte characters alone.
std::string UpperSjis(std::string_view s);
// True when `name` (Shift-JIS) is a valid upper-case 8.3 name; "." and ".." are not.
bool IsShortName(std::string_view name);

// UTF-8 to Shift-JIS through glibc iconv; one converter per directory walk.
class SjisConverter {
 public:
  SjisConverter();
  ~SjisConverter();
  SjisConverter(const SjisConverter&) = delete;
  SjisConverter& operator=(const SjisConverter&) = delete;

  // The whole name converted, or false when it is not valid UTF-8 or holds a character
  // CP932 lacks.
  bool Convert(std::string_view utf8, std::string* sjis);
  // Every character converted where it can be; what cannot (invalid bytes, unmapped
  // characters) becomes "_". Used to build aliases.
  std::string ConvertLossy(std::string_view utf8);
  // Shift-JIS back to UTF-8, for names of files DOS creates; false when not Shift-JIS.
  bool ToUtf8(std::string_view sjis, std::string* utf8);

 private:
  iconv_t cd_;
  iconv_t back_;
};

// The name a host name is shown under when it fits: its Shift-JIS form upper-cased, or an
// empty string when an alias is needed (also for every name starting with a dot).
std::string FittingShortName(SjisConverter& conv, std::string_view hostName);
// The alias base and extension of a host name, before the "~N" tail is added.
void AliasParts(SjisConverter& conv, std::string_view hostName, std::string* base,
                std::string* ext);
// The alias with tail number n: base cut so that base + "~n" fits 8 bytes.
std::string AliasWithTail(const std::string& base, const std::string& ext, int n);

// Gives every host name of one directory its DOS name, in the order given.
std::vector<std::string> AssignShortNames(SjisConverter& conv,
                                          const std::vector<std::string>& hostNames);

// DOS wildcard match of an 8.3 name against a search pattern ("*.*", "*.MDX", "A?C"), field
// by field as DOS compares the 11-byte FCB form. Both are upper case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace zovi::machine::dos
