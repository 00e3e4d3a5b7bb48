/*
 * Turns script text into a flat list of commands, or into one error naming the first bad line.
 * ParseScript cuts the text into lines and hands each to a LineParser, which picks a method by the
 * first word; that method checks its arguments and appends to the shared command list. The methods
 * report trouble by returning a reason, with an empty string meaning success. The words handled on
 * the way are views into the caller's text, and only file names are copied into the commands.
 */
#include "host/script_parser.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "machine/bios/key_names.h"

namespace zovi::host {
namespace {

// One day, 86400000 ms. The message in Wait spells the number out, so the two must change
// together.
constexpr uint64_t kMaxWaitMs = 24ull * 3600 * 1000;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return is dropped only at the end, which lets files with CRLF line ends parse
  // like the others.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Cuts a comment: `#` at the start or after a blank.
std::string_view StripComment(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  return s;
}

// Takes the first word off s and leaves the rest, starting at the blank after it: " 10 20" gives
// "10" and leaves " 20". With nothing left it returns an empty word, which callers treat as a
// missing argument.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view w = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  return w;
}

// The whole word must be the number, so "12a" fails because from_chars stops before its end. An
// empty word, an overflow and a value outside lo to hi, both included, also give no result.
template <typename T>
std::optional<T> ParseNumber(std::string_view w, T lo, T hi) {
  T v{};
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (w.empty() || ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi) return {};
  return v;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast matters: std::toupper is undefined for negative values, which a plain char above 127
  // may have.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}

class LineParser {
 public:
  LineParser(int line, std::vector<ScriptCommand>& out) : line_(line), out_(out) {}

  // Returns the reason the line is bad, or an empty string.
  std::string Parse(std::string_view text) {
    std::string_view rest = text;
    std::string_view verb = NextWord(rest);
    // Must come before StripComment, since a `#` in typed text is a character to type. The verb is
    // exactly four characters long here, so substr(4) is within the text.
    if (verb == "type") return Type(Trim(text).substr(4));
    rest = StripComment(rest);
    if (verb == "key") return Key(rest);
    if (verb == "down" || verb == "up") return Hold(verb == "down", rest);
    if (verb == "mouse") return Mouse(rest);
    if (verb == "wait") return Wait(rest);
    if (verb == "text") return File(ScriptOp::Text, rest);
    if (verb == "shot") return File(ScriptOp::Shot, rest);
    if (verb == "state") return File(ScriptOp::State, rest);
    if (verb == "audio") return File(ScriptOp::Audio, rest);
    return "unknown command \"" + std::string(verb) + "\"";
  }

 private:
  ScriptCommand Make(ScriptOp op) const {
    ScriptCommand c;
    c.op = op;
    c.line = line_;
    return c;
  }

  // "CTRL+SHIFT+A" loses "CTRL+", then "SHIFT+", and "A" is looked up. With "NUM+" the plus is the
  // last character, so the loop stops and the whole name is looked up. Blanks around a plus are
  // refused.
  std::string Key(std::string_view rest) {
    std::string_view name = Trim(rest);
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos)
      return "key needs one key name";
    ScriptCommand c = Make(ScriptOp::Key);
    // Modifiers are the parts before the last '+', so "NUM+" and "SHIFT+NUM+" still work.
    for (size_t plus; (plus = name.find('+')) != std::string_view::npos && plus + 1 < name.size();
         name.remove_prefix(plus + 1)) {
      std::string_view mod = name.substr(0, plus);
      if (EqualsNoCase(mod, "SHIFT"))
        c.shift = true;
      else if (EqualsNoCase(mod, "CTRL"))
        c.ctrl = true;
      else if (EqualsNoCase(mod, "GRPH"))
        c.grph = true;
      else
        return "unknown modifier \"" + std::string(mod) + "\"";
    }
    std::optional<uint8_t> key = machine::KeyNumberByName(name);
    if (!key) return "unknown key name \"" + std::string(name) + "\"";
    c.key = *key;
    out_.push_back(c);
    return {};
  }

  // No modifiers are split off here: the whole word is looked up as one key name.
  std::string Hold(bool down, std::string_view rest) {
    std::string_view name = NextWord(rest);
    if (name.empty() || !Trim(rest).empty())
      return std::string(down ? "down" : "up") + " needs one key name";
    std::optional<uint8_t> key = machine::KeyNumberByName(name);
    if (!key) return "unknown key name \"" + std::string(name) + "\"";
    ScriptCommand c = Make(down ? ScriptOp::Down : ScriptOp::Up);
    c.key = *key;
    out_.push_back(c);
    return {};
  }

  std::string Type(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return "type needs some text";
    // The text is looked up one char at a time. Commands already appended stay in the list when a
    // later character fails; ParseScript drops them.
    for (char ch : text) {
      std::optional<machine::CharKey> k = machine::KeysForChar(ch);
      if (!k) return "no key types \"" + std::string(1, ch) + "\"";
      ScriptCommand c = Make(ScriptOp::Key);
      c.key = k->key;
      c.shift = k->shift;
      out_.push_back(c);
    }
    return {};
  }

  std::string Mouse(std::string_view rest) {
    // Each NextWord call consumes a word, so X must be read before Y. A missing number arrives as
    // an empty word and gets the same message as one out of range.
    std::optional<int> x = ParseNumber(NextWord(rest), 0, 639);
    std::optional<int> y = ParseNumber(NextWord(rest), 0, 399);
    if (!x || !y) return "mouse needs X 0-639 and Y 0-399";
    ScriptCommand c = Make(ScriptOp::Mouse);
    c.x = *x;
    c.y = *y;
    std::string_view button = NextWord(rest);
    if (button == "left")
      c.button = MouseButton::Left;
    else if (button == "right")
      c.button = MouseButton::Right;
    else if (!button.empty())
      return "mouse button must be left or right";
    if (!Trim(rest).empty()) return "mouse takes X Y and one button at most";
    out_.push_back(c);
    return {};
  }

  std::string Wait(std::string_view rest) {
    // The type is spelled out because the literal 0 is an int and kMaxWaitMs is not, so it could
    // not be deduced.
    std::optional<uint64_t> ms = ParseNumber<uint64_t>(NextWord(rest), 0, kMaxWaitMs);
    if (!ms || !Trim(rest).empty()) return "wait needs milliseconds, 0 to 86400000";
    ScriptCommand c = Make(ScriptOp::Wait);
    c.ms = *ms;
    out_.push_back(c);
    return {};
  }

  std::string File(ScriptOp op, std::string_view rest) {
    // Only the ends are trimmed, so a file name may contain blanks.
    std::string_view path = Trim(rest);
    if (path.empty()) return "a file name is missing";
    ScriptCommand c = Make(op);
    c.path = std::string(path);
    out_.push_back(c);
    return {};
  }

  int line_;
  std::vector<ScriptCommand>& out_;
};

}  // namespace

ParsedScript ParseScript(std::string_view text, std::string_view name) {
  ParsedScript result;
  for (int line = 1; !text.empty(); ++line) {
    size_t nl = text.find('\n');
    std::string_view body = Trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (body.empty() || body.front() == '#') continue;
    std::string reason = LineParser(line, result.commands).Parse(body);
    if (!reason.empty()) {
      result.error = std::string(name) + ":" + std::to_string(line) + ": " + reason;
      // A bad line voids the whole script, so a result never has both an error and commands.
      result.commands.clear();
      break;
    }
  }
  return result;
}

}  // namespace zovi::host
