/*
 * Decides whether a URL falls within an allow list. The address under test and each pattern go
 * through the same parser, so both are compared as lower-cased scheme and host, resolved port,
 * path and query. Anything that fails to parse matches nothing. After a match, a caller can
 * rebuild the request address from the same parsed parts, which leaves out user information and
 * the fragment.
 */
#include "platform/plugins/url_scope.h"

#include <algorithm>
#include <charconv>

#include "base/utf8_text.h"

namespace tesselyn::platform {
namespace {

// With -1 for other schemes, two addresses without a port still compare equal; an explicit 443 on
// https equals none given.
int default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

// Patterns pass through here too, which is why "*" is an accepted character.
bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // An IPv6 literal keeps its brackets; the size test refuses an empty "[]".
    if (host.back() != ']' || host.size() < 3) return false;
    return std::all_of(host.begin() + 1, host.end() - 1,
                       [](char c) {
                         return is_ascii_digit(c) || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'f') || c == ':' || c == '.';
                       });
  }
  // Registered names and IPv4 literals only; percent-escapes and other punctuation could be
  // read differently by whoever connects.
  return std::all_of(host.begin(), host.end(),
                     [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '*'; });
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
  // The query belongs to the compared text: "/a" refuses "/a?x=1", while "/a*" accepts it.
  if (pattern.has_query) wanted += "?" + pattern.query;
  return rest_matches(wanted, path_and_query(url));
}

}  // namespace

std::optional<Url> parse_url(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == '\\') return std::nullopt;
  }
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_ascii_letter(text[0])) return std::nullopt;
  for (char c : text.substr(0, colon))
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;

  Url url;
  url.scheme = ascii_lowered(text.substr(0, colon));
  std::string_view after = text.substr(colon + 1);
  if (!after.starts_with("//")) {
    url.rest = std::string(after);
    return url;
  }
  url.has_authority = true;
  after.remove_prefix(2);
  size_t end = after.find_first_of("/?#");
  // Cut off before looking for "@", so one in the path or query is not taken for user information.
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
  url.host = ascii_lowered(host);
  if (port_given) {
    // Digits only: "36121.evil.example" or an empty port is no port at all.
    int value = 0;
    // from_chars stops at the first non-digit, so the end pointer must be checked as well; 70000
    // parses but fails the range.
    auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || ec != std::errc{} || ptr != port.data() + port.size() || value < 1 || value > 65535)
      return std::nullopt;
    url.port = value;
  } else {
    url.port = default_port(url.scheme);
  }

  // The fragment goes first, so "/a#x?y" gives path "/a" and no query. A find that fails yields
  // npos, which substr takes as the whole remainder.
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
    // A malformed entry is skipped, leaving the others in force.
    if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string()) continue;
    auto pattern = parse_url(entry["url"].get<std::string>());
    if (pattern && url_matches(*url, *pattern)) return true;
  }
  return false;
}

std::string http_request_url(const Url& url) {
  std::string out = url.scheme + "://" + url.host;
  if (url.port != default_port(url.scheme)) out += ":" + std::to_string(url.port);
  return out + path_and_query(url);
}

}  // namespace tesselyn::platform
