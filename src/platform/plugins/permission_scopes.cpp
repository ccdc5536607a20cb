#include "platform/plugins/permission_scopes.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/glob_match.h"
#include "base/windows_path.h"

namespace tesselyn::platform {

using tesselyn::platform::Json;

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) return false;
    return std::all_of(host.begin() + 1, host.end() - 1,
                       [](char c) { return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.'; });
  }
  // Registered names and IPv4 literals only; percent-escapes and other punctuation could be
  // read differently by whoever connects.
  return std::all_of(host.begin(), host.end(),
                     [](char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '*'; });
}

// The pattern's address part after the host: "*" suffix means any rest.
bool rest_matches(std::string_view pattern, std::string_view value) {
  if (!pattern.empty() && pattern.back() == '*') return value.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == value;
}

std::string path_and_query(const Url& url) {
  std::string out = url.path.empty() ? "/" : url.path;
  if (url.has_query) out += "?" + url.query;
  return out;
}

bool url_matches(const Url& url, const Url& pattern) {
  if (url.scheme != pattern.scheme || url.has_userinfo) return false;
  if (!pattern.has_authority) return !url.has_authority && rest_matches(pattern.rest, url.rest);
  if (!url.has_authority) return false;
  if (pattern.host == "*") return true;
  if (url.host != pattern.host || url.port != pattern.port) return false;
  // A pattern without a path stands for the origin's root.
  std::string wanted = pattern.path.empty() ? "/" : pattern.path;
  if (pattern.has_query) wanted += "?" + pattern.query;
  return rest_matches(wanted, path_and_query(url));
}

// Windows compares names without regard to letter case. Only ASCII letters are folded: the file
// system's own case table is not ours to copy, and a difference missed refuses, never allows.
std::string folded(std::string_view text, PathStyle style) {
  return style == PathStyle::windows ? lowered(text) : std::string(text);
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
    if (name[i] == '~' && is_digit(name[i + 1])) return true;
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

bool is_drive(std::string_view name) { return name.size() == 2 && is_alpha(name[0]) && name[1] == ':'; }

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
    out.push_back({lowered("\\\\" + parts[0] + "\\" + parts[1]), true});
    first = 2;
  } else if (windows && !parts.empty() && is_drive(parts[0])) {
    out.push_back({lowered(parts[0]), true});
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

std::optional<Url> parse_url(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == '\\') return std::nullopt;
  }
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0])) return std::nullopt;
  for (char c : text.substr(0, colon))
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;

  Url url;
  url.scheme = lowered(text.substr(0, colon));
  std::string_view after = text.substr(colon + 1);
  if (!after.starts_with("//")) {
    url.rest = std::string(after);
    return url;
  }
  url.has_authority = true;
  after.remove_prefix(2);
  size_t end = after.find_first_of("/?#");
  std::string_view authority = after.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view{} : after.substr(end);

  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    url.has_userinfo = true;
    authority.remove_prefix(at + 1);
  }
  if (authority.empty()) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  bool port_given = false;
  if (authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    std::string_view after_host = authority.substr(close + 1);
    if (!after_host.empty()) {
      if (after_host.front() != ':') return std::nullopt;
      port = after_host.substr(1);
      port_given = true;
    }
  } else if (size_t c = authority.find(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    port = authority.substr(c + 1);
    port_given = true;
  }
  if (!valid_host(host)) return std::nullopt;
  url.host = lowered(host);
  if (port_given) {
    // Digits only: "36121.evil.example" or an empty port is no port at all.
    int value = 0;
    auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || ec != std::errc{} || ptr != port.data() + port.size() || value < 1 || value > 65535)
      return std::nullopt;
    url.port = value;
  } else {
    url.port = default_port(url.scheme);
  }

  size_t hash = tail.find('#');
  std::string_view before_fragment = tail.substr(0, hash);
  size_t question = before_fragment.find('?');
  url.path = std::string(before_fragment.substr(0, question));
  if (question != std::string_view::npos) {
    url.has_query = true;
    url.query = std::string(before_fragment.substr(question + 1));
  }
  return url;
}

bool url_in_scope(std::string_view text, const Json& allow_list) {
  auto url = parse_url(text);
  if (!url || !allow_list.is_array()) return false;
  for (const auto& entry : allow_list) {
    if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string()) continue;
    auto pattern = parse_url(entry["url"].get<std::string>());
    if (pattern && url_matches(*url, *pattern)) return true;
  }
  return false;
}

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

std::string http_request_url(const Url& url) {
  std::string out = url.scheme + "://" + url.host;
  if (url.port != default_port(url.scheme)) out += ":" + std::to_string(url.port);
  return out + path_and_query(url);
}

}  // namespace tesselyn::platform
