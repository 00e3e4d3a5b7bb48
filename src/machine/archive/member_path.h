#pragma once
// Member paths as stored in an archive, made into paths of the archive's own tree.
//
// A stored path is split at "/" and "\" (in Shift-JIS character by character, since a trail
// byte may be 5Ch). Empty parts and "." go. A path that could lead out of the tree (a ".."
// part, a leading separator, a drive letter such as "C:") is not followed: the member is
// listed at the archive's root under its last name, and marked moved; one with no name left
// at all is left out.
//
// Names are kept in UTF-8, as host names are, so DOS gives them their 8.3 names as it does
// for host names. LZH names and those of ZIP members without the UTF-8 flag are Shift-JIS
// (CP932) as the PC-98 and Windows wrote them; a stored name whose bytes are valid UTF-8 with
// characters beyond ASCII is taken as UTF-8 (tar, and ZIPs written on other systems). Bytes
// that are not a character in their code become "_".
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/short_name.h"

namespace zovi::machine::archive {

enum class NameCode { ShiftJis, Utf8, Guess };

struct MemberPath {
  std::vector<std::string> parts;  // UTF-8; empty: the member is left out
  bool moved = false;
};

MemberPath SplitMemberPath(std::string_view stored, NameCode code, dos::SjisConverter& conv);

// Whether `s` is valid UTF-8 holding at least one character beyond ASCII.
bool IsNonAsciiUtf8(std::string_view s);

}  // namespace zovi::machine::archive
