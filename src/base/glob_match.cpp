#include "base/glob_match.h"

#include <cstdint>
#include <vector>

#include "base/utf8_lossy.h"

namespace tesselyn {

namespace {

std::vector<std::uint32_t> code_points(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t cp;
    at += next_code_point(text, at, cp);
    out.push_back(cp);
  }
  return out;
}

// Whether the set that opens at pattern[p] ("[") holds `c`; `end` gets the index past its "]".
// A "[" without its "]" is no set: false with `end` left at p.
bool set_holds(const std::vector<std::uint32_t>& pattern, std::size_t p, std::uint32_t c, std::size_t& end) {
  std::size_t i = p + 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool found = false;
  for (bool first = true; i < pattern.size(); first = false) {
    if (pattern[i] == ']' && !first) {
      end = i + 1;
      return found != negated;
    }
    std::uint32_t low = pattern[i];
    if (low == '\\' && i + 1 < pattern.size()) low = pattern[++i];
    ++i;
    std::uint32_t high = low;
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      high = pattern[i + 1];
      if (high == '\\' && i + 2 < pattern.size()) high = pattern[++i + 1];
      i += 2;
    }
    if (low <= c && c <= high) found = true;
  }
  end = p;
  return false;
}

bool match_from(const std::vector<std::uint32_t>& pattern, std::size_t p, const std::vector<std::uint32_t>& name,
                std::size_t n) {
  while (p < pattern.size()) {
    const std::uint32_t c = pattern[p];
    // Only a "." of the pattern matches the name's leading ".".
    const bool hidden_dot = n == 0 && !name.empty() && name[0] == '.';
    if (c == '*') {
      if (hidden_dot) return false;
      while (p < pattern.size() && pattern[p] == '*') ++p;
      for (std::size_t k = n; k <= name.size(); ++k)
        if (match_from(pattern, p, name, k)) return true;
      return false;
    }
    if (n == name.size()) return false;
    if (c == '?') {
      if (hidden_dot) return false;
      ++p;
    } else if (c == '[') {
      std::size_t end = p;
      const bool held = set_holds(pattern, p, name[n], end);
      if (end == p) {  // no set: a plain "["
        if (name[n] != '[') return false;
        ++p;
      } else {
        if (!held || hidden_dot) return false;
        p = end;
      }
    } else {
      std::uint32_t literal = c;
      if (c == '\\' && p + 1 < pattern.size()) literal = pattern[++p];
      if (name[n] != literal) return false;
      ++p;
    }
    ++n;
  }
  return n == name.size();
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view name) {
  return match_from(code_points(pattern), 0, code_points(name), 0);
}

}  // namespace tesselyn
