/*
 * Turns Windows path text into one normal form, or refuses it, by text rules alone and without
 * touching the disk. The input passes through in stages: separators are unified, a verbatim prefix
 * is removed, the root is split off, and the remaining names are folded and checked one by one
 * before being joined again. The root length function relies on that form and does no checking of
 * its own.
 */
#include "base/windows_path.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/utf8_text.h"

namespace tesselyn {
namespace {

// ASCII only, so the bytes of UTF-8 sequences pass through unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool valid_component(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' ||
        c == '*' || c == ':')
      return false;
  }
  if (name.back() == '.' || name.back() == ' ') return false;
  return !is_reserved_windows_name(name);
}

// Skips empty parts, which folds repeated separators. The parts are views into `text`, so its
// storage must outlive them and stay unchanged.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\\', begin);
    if (end == std::string_view::npos) end = text.size();
    if (end > begin) parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

}  // namespace

bool is_reserved_windows_name(std::string_view name) {
  // The device name is what comes before the first dot, with trailing spaces ignored.
  std::string base;
  // Without a dot, find gives npos and substr takes the whole name. "nul .txt" becomes "NUL " here
  // and "NUL" once the space is gone.
  for (const char c : name.substr(0, name.find('.'))) base.push_back(upper(c));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<std::string_view, 6> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const auto word : plain)
    if (base == word) return true;
  if (base.starts_with("COM") || base.starts_with("LPT")) {
    // A digit, or a superscript one, two or three (U+00B9, U+00B2, U+00B3).
    const std::string_view number = std::string_view(base).substr(3);
    // Exactly one digit counts: "COM1" is reserved, "COM10" is not. The superscripts take two
    // bytes each in UTF-8, hence the separate comparison.
    if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
    return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
  }
  return false;
}

std::optional<std::string> normal_windows_path(std::string_view input) {
  if (input.find('\0') != std::string_view::npos || !is_valid_utf8(input)) return std::nullopt;
  std::string text(input);
  for (auto& c : text)
    if (c == '/') c = '\\';

  if (text.starts_with("\\\\?\\")) {
    const std::string_view rest = std::string_view(text).substr(4);
    if (rest.size() >= 4 && upper(rest[0]) == 'U' && upper(rest[1]) == 'N' && upper(rest[2]) == 'C' &&
        rest[3] == '\\') {
      // `rest` points into `text`, so the new string is built in full before it replaces the old
      // one.
      text = "\\\\" + std::string(rest.substr(4));
    } else if (rest.size() >= 3 && is_letter(rest[0]) && rest[1] == ':' && rest[2] == '\\') {
      text = std::string(rest);
    } else {
      return std::nullopt;  // volume GUIDs, GLOBALROOT and the like
    }
  }

  std::string root;
  std::string_view rest;
  if (text.starts_with("\\\\")) {
    // UNC: \\server\share, both real names; "\\.\" and "\\?\" (devices) are not servers.
    if (text.size() > 2 && text[2] == '\\') return std::nullopt;  // "\\\server"
    const auto parts = split(std::string_view(text).substr(2));
    if (parts.size() < 2 || parts[0] == "." || parts[0] == "?" || !valid_component(parts[0]) ||
        !valid_component(parts[1]))
      return std::nullopt;
    root = "\\\\" + std::string(parts[0]) + "\\" + std::string(parts[1]);
    const std::size_t share_end = text.find('\\', 2 + parts[0].size() + 1);
    rest = share_end == std::string::npos ? std::string_view() : std::string_view(text).substr(share_end);
  } else if (text.size() >= 3 && is_letter(text[0]) && text[1] == ':' && text[2] == '\\') {
    // The root is kept without its separator, which stays at the front of `rest`; the join below
    // puts one before each name.
    root = std::string{upper(text[0]), ':'};
    rest = std::string_view(text).substr(2);
  } else {
    return std::nullopt;  // relative, "C:x", or "\x" on whatever drive is current
  }

  // Acts as a stack: "c:/a/./b/../d" pushes a and b, drops b at "..", pushes d and ends as
  // "C:\a\d".
  std::vector<std::string_view> kept;
  for (const auto part : split(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      // Refused rather than held at the root.
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      continue;
    }
    // Comes after the tests for "." and "..", which the trailing-dot rule would refuse. A bad name
    // is refused even if a later ".." would remove it.
    if (!valid_component(part)) return std::nullopt;
    kept.push_back(part);
  }
  std::string path = root;
  for (const auto part : kept) {
    path += '\\';
    path += part;
  }
  // Only a drive root has two characters. It needs the separator, since "C:" alone means the
  // current folder of that drive; a bare share stays without one.
  if (kept.empty() && root.size() == 2) path += '\\';  // "C:\" itself
  return path;
}

// For "\\srv\share\a" the separators after server and share are at 5 and 11, so the answer is 11;
// "C:\a" gives 2.
std::size_t windows_root_length(std::string_view normal) {
  if (!normal.starts_with("\\\\")) return std::min<std::size_t>(normal.size(), 2);
  const std::size_t server_end = normal.find('\\', 2);
  if (server_end == std::string_view::npos) return normal.size();
  const std::size_t share_end = normal.find('\\', server_end + 1);
  return share_end == std::string_view::npos ? normal.size() : share_end;
}

}  // namespace tesselyn
