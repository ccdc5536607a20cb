#include "platform/plugins/path_scope.h"

#include <vector>

#include "base/glob_match.h"
#include "base/utf8_text.h"
#include "base/windows_path.h"

namespace tesselyn::platform {
namespace {

// Windows compares names without regard to letter case. Only ASCII letters are folded: the file
// system's own case table is not ours to copy, and a difference missed refuses, never allows.
std::string folded(std::string_view text, PathStyle style) {
  return style == PathStyle::windows ? ascii_lowered(text) : std::string(text);
}

std::vector<std::string> split_names(std::string_view path, std::string_view separators) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find_first_of(separators, begin);
    if (end == std::string_view::npos) end = path.size();
    if (end > begin) out.emplace_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return out;
}

// A normal path's parts: its names, after the root ("C:" or "\\server\share") on Windows.
std::vector<std::string> components(std::string_view normal, PathStyle style) {
  if (style == PathStyle::posix) return split_names(normal, "/");
  const std::size_t root = windows_root_length(normal);
  std::vector<std::string> out{std::string(normal.substr(0, root))};
  for (auto& name : split_names(normal.substr(root), "\\")) out.push_back(std::move(name));
  return out;
}

// A Windows name with "~" and a digit may be the short (8.3) alias of another name in its folder
// ("PROGRA~1" for "Program Files"), and only the file system knows which. Such a path is
// resolved to its long names while it exists on a local disk, and refused otherwise: a missing
// path has no alias to follow, and asking about a UNC path would reach a server the page chose
// (stalling the check, and handing that server this user's credentials). A long name that
// really holds "~1" comes back as it is and passes.
bool may_be_short_name(std::string_view name) {
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
    if (name[i] == '~' && is_ascii_digit(name[i + 1])) return true;
  return false;
}

std::optional<std::string> normal_windows_absolute(std::string_view path, const PathRules& rules) {
  auto normal = normal_windows_path(path);
  if (!normal) return std::nullopt;
  const std::size_t root = windows_root_length(*normal);
  std::size_t short_end = 0;  // where the last name that may be short ends
  for (std::size_t begin = root + 1; begin < normal->size();) {
    std::size_t end = normal->find('\\', begin);
    if (end == std::string::npos) end = normal->size();
    if (may_be_short_name(std::string_view(*normal).substr(begin, end - begin))) short_end = end;
    begin = end + 1;
  }
  if (short_end == 0) return normal;
  if (normal->starts_with("\\\\") || !rules.long_name) return std::nullopt;
  auto resolved = rules.long_name(normal->substr(0, short_end));
  if (!resolved) return std::nullopt;
  return normal_windows_path(*resolved + normal->substr(short_end));
}

// One pattern component: either a literal (from an expanded variable or a root) or a glob of its
// own text.
struct Piece {
  std::string text;
  bool literal = false;
};

bool pieces_match(const std::vector<Piece>& pattern, size_t p, const std::vector<std::string>& path, size_t i) {
  if (p == pattern.size()) return i == path.size();
  const Piece& piece = pattern[p];
  if (!piece.literal && piece.text == "**") {
    for (size_t k = i; k <= path.size(); ++k)
      if (pieces_match(pattern, p + 1, path, k)) return true;
    return false;
  }
  if (i == path.size()) return false;
  bool same = piece.literal ? piece.text == path[i] : glob_match(piece.text, path[i]);
  return same && pieces_match(pattern, p + 1, path, i + 1);
}

bool is_drive(std::string_view name) { return name.size() == 2 && is_ascii_letter(name[0]) && name[1] == ':'; }

// The pattern's parts, folded as paths are. A Windows pattern's drive or share is its root, as
// in the path; both separators divide it.
std::optional<std::vector<Piece>> expand_pattern(std::string_view pattern, const PathVariables& vars,
                                                 const PathRules& rules) {
  const bool windows = rules.style == PathStyle::windows;
  auto parts = split_names(pattern, windows ? "/\\" : "/");
  std::vector<Piece> out;
  std::size_t first = 0;
  if (windows && (pattern.starts_with("//") || pattern.starts_with("\\\\"))) {
    if (parts.size() < 2) return std::nullopt;
    out.push_back({ascii_lowered("\\\\" + parts[0] + "\\" + parts[1]), true});
    first = 2;
  } else if (windows && !parts.empty() && is_drive(parts[0])) {
    out.push_back({ascii_lowered(parts[0]), true});
    first = 1;
  }
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const std::string* value = part == "$HOME" ? &vars.home : part == "$RESOURCE" ? &vars.resource : nullptr;
    if (value) {
      auto folder = normal_absolute_path(*value, rules);
      if (!folder) return std::nullopt;  // an unknown folder allows nothing
      for (auto& c : components(*folder, rules.style)) out.push_back({folded(c, rules.style), true});
    } else {
      out.push_back({folded(part, rules.style), false});
    }
  }
  return out;
}

}  // namespace

PathRules system_path_rules() { return {system_path_style(), long_path_name}; }

std::optional<std::string> normal_absolute_path(std::string_view path, const PathRules& rules) {
  if (rules.style == PathStyle::windows) return normal_windows_absolute(path, rules);
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> kept;
  for (auto& name : split_names(path, "/")) {
    if (name == ".") continue;
    if (name == "..") {
      if (!kept.empty()) kept.pop_back();  // ".." of the root is the root
      continue;
    }
    kept.push_back(std::move(name));
  }
  std::string normal;
  for (const auto& name : kept) normal += "/" + name;
  return normal.empty() ? "/" : normal;
}

bool path_in_scope(std::string_view path, const Json& allow_list, const PathVariables& vars, const PathRules& rules) {
  auto normal = normal_absolute_path(path, rules);
  if (!normal || !allow_list.is_array()) return false;
  std::vector<std::string> parts;
  for (auto& part : components(*normal, rules.style)) parts.push_back(folded(part, rules.style));
  for (const auto& entry : allow_list) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) continue;
    auto pattern = expand_pattern(entry["path"].get<std::string>(), vars, rules);
    if (pattern && pieces_match(*pattern, 0, parts, 0)) return true;
  }
  return false;
}

std::string path_identity(std::string_view normal, PathStyle style) { return folded(normal, style); }

}  // namespace tesselyn::platform
