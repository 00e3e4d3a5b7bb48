/*
 * Turns script text into a list of steps, then plays that list on the chip. Parsing cuts each line
 * into words and makes one step of them; the first bad line ends it and the steps gathered so far
 * are dropped. Steps hold plain numbers and no views of the text, so the text need not outlive
 * parsing.
 */
#include "opm_script.h"

#include <algorithm>
#include <array>

namespace zovi::sound {
namespace {

// The words of a line up to its comment.
std::vector<std::string_view> Words(std::string_view line) {
  line = line.substr(0, line.find('#'));
  std::vector<std::string_view> words;
  // The carriage return counts as space, so lines ending in CR LF parse like those ending in LF.
  constexpr std::string_view kSpace = " \t\r\f\v";
  size_t at = line.find_first_not_of(kSpace);
  while (at != std::string_view::npos) {
    // With no space after the word the search gives npos, which min turns into the line's end.
    const size_t end = std::min(line.find_first_of(kSpace, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(kSpace, end);
  }
  return words;
}

// One or two hex digits.
std::optional<uint8_t> HexByte(std::string_view word) {
  if (word.empty() || word.size() > 2) return std::nullopt;
  int v = 0;
  for (const char c : word) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    v = 16 * v + digit;
  }
  return static_cast<uint8_t>(v);
}

// Decimal digits only, so a sign is refused. Ten characters at most, leading zeros included, keep
// the sum well inside 64 bits; the limit is checked before narrowing to int.
std::optional<int> SampleCount(std::string_view word) {
  if (word.empty() || word.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    v = 10 * v + (c - '0');
  }
  if (v > kOpmScriptMaxRender) return std::nullopt;
  return static_cast<int>(v);
}

std::string Quoted(std::string_view word) {
  return "'" + std::string(word) + "'";
}

// The step of one line with words, or why it is not one.
std::optional<OpmScriptStep> Step(const std::vector<std::string_view>& words, std::string* why) {
  // Needs at least one word; ParseOpmScript skips empty lines before calling.
  if (words[0] == "w") {
    if (words.size() != 3) {
      *why = "w takes a register and a value (w RR VV, hex)";
      return std::nullopt;
    }
    const auto reg = HexByte(words[1]), value = HexByte(words[2]);
    if (!reg || !value) {
      *why = "not a hex byte (00 to FF): " + Quoted(reg ? words[2] : words[1]);
      return std::nullopt;
    }
    return OpmScriptStep{OpmScriptStep::kWrite, *reg, *value, 0};
  }
  if (words[0] == "s") {
    if (words.size() != 2) {
      *why = "s takes one sample count (s N)";
      return std::nullopt;
    }
    const auto samples = SampleCount(words[1]);
    if (!samples) {
      *why = "not a sample count (0 to " + std::to_string(kOpmScriptMaxRender) +
             "): " + Quoted(words[1]);
      return std::nullopt;
    }
    return OpmScriptStep{OpmScriptStep::kRender, 0, 0, *samples};
  }
  *why = "unknown command " + Quoted(words[0]) + " (w RR VV or s N)";
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<OpmScriptStep>> ParseOpmScript(std::string_view text,
                                                         OpmScriptError* error) {
  std::vector<OpmScriptStep> steps;
  // Blank and comment lines count too, so an error gives the line's place in the text.
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = std::min(text.find('\n'), text.size());
    const std::vector<std::string_view> words = Words(text.substr(0, end));
    // Drops the newline as well; a last line without one has nothing past its end to drop, hence
    // the min.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (words.empty()) continue;
    std::string why;
    const std::optional<OpmScriptStep> step = Step(words, &why);
    if (!step) {
      if (error) *error = {number, why};
      return std::nullopt;
    }
    steps.push_back(*step);
  }
  return steps;
}

void PlayOpmScript(Opm& opm, std::span<const OpmScriptStep> steps, const OpmScriptOutput& out) {
  std::array<int32_t, kOpmScriptPiece> left, right;
  for (const OpmScriptStep& step : steps) {
    if (step.kind == OpmScriptStep::kWrite) {
      opm.Write(step.reg, step.value);
      continue;
    }
    // A count of 10000 goes out as 4096, 4096 and 1808; a count of 0 never calls out. Each piece
    // overwrites the same two buffers, so out must copy what it wants to keep.
    for (int done = 0; done < step.samples;) {
      const int n = std::min(kOpmScriptPiece, step.samples - done);
      opm.Render(left.data(), right.data(), n);
      out(left.data(), right.data(), n);
      done += n;
    }
  }
}

}  // namespace zovi::sound
