// The HTTP and opener plugins' URL scope: URLs are parsed, never compared as text prefixes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/app.h"

namespace tesselyn::platform {

// An absolute URL split into its parts. Scheme and host are lower-case; `port` is the explicit
// port or the scheme's default (-1 when neither exists).
struct Url {
  std::string scheme;
  bool has_authority = false;
  bool has_userinfo = false;
  std::string host;
  int port = -1;
  std::string path;   // with its leading "/" when there is an authority and a path
  std::string query;  // without "?"; `has_query` tells an empty query from none
  bool has_query = false;
  std::string rest;   // everything after "scheme:" for addresses without an authority
};

// Nothing for text that is not a well-formed absolute URL (control characters, spaces,
// backslashes, a bad port or host are refused outright).
std::optional<Url> parse_url(std::string_view text);

// Whether `url` matches an allow list of {"url": pattern} entries. "*" matches any rest of the
// address; a host "*" any host. URLs with user information never match.
bool url_in_scope(std::string_view url, const tesselyn::platform::Json& allow_list);

// The URL the HTTP plugin actually requests once `url` passed its scope: rebuilt from the
// parsed parts, so the connection goes exactly where the check looked.
std::string http_request_url(const Url& url);

}  // namespace tesselyn::platform
