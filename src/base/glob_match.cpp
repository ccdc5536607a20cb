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

// Whether the pattern's one-character item at pattern[p] ("?", a set, or a literal) takes `c`;
// `next` gets the index past the item. `hidden_dot`: `c` is the name's leading ".", which only
// a "." of the pattern takes.
bool item_takes(const std::vector<std::uint32_t>& pattern, std::size_t p, std::uint32_t c, bool hidden_dot,
                std::size_t& next) {
  const std::uint32_t item = pattern[p];
  if (item == '?') {
    next = p + 1;
    return !hidden_dot;
  }
  if (item == '[') {
    std::size_t end = p;
    const bool held = set_holds(pattern, p, c, end);
    if (end == p) {  // no set: a plain "["
      next = p + 1;
      return c == '[';
    }
    next = end;
    return held && !hidden_dot;
  }
  std::uint32_t literal = item;
  if (item == '\\' && p + 1 < pattern.size()) literal = pattern[++p];
  next = p + 1;
  return c == literal;
}

// Greedy, going back only to the last "*": it takes one more character and the rest of the
// pattern is tried again from there. Everything before that star has matched already and
// cannot be matched differently to any gain, so the work stays within (pattern x name) steps
// instead of growing with the power of the number of stars.
bool match(const std::vector<std::uint32_t>& pattern, const std::vector<std::uint32_t>& name) {
  const bool leading_dot = !name.empty() && name[0] == '.';
  std::size_t p = 0, n = 0;
  std::size_t star_next = 0, star_name = 0;  // after the last star, and where its run ends
  bool after_star = false;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Only a "." of the pattern matches the name's leading ".".
      if (n == 0 && leading_dot) return false;
      while (p < pattern.size() && pattern[p] == '*') ++p;
      after_star = true;
      star_next = p;
      star_name = n;
      continue;
    }
    std::size_t next = p;
    if (p < pattern.size() && item_takes(pattern, p, name[n], n == 0 && leading_dot, next)) {
      p = next;
      ++n;
      continue;
    }
    if (!after_star) return false;
    p = star_next;
    n = ++star_name;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view name) {
  return match(code_points(pattern), code_points(name));
}

}  // namespace tesselyn
