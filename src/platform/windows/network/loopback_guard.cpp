/*
 * Splits the URL once and tests scheme, host and port owner in turn, stopping at the first
 * failure. loopback_request does not repeat these tests, so its callers need an empty answer from
 * loopback_refusal first.
 */
#include "platform/windows/network/loopback_guard.h"

#include "platform/windows/network/loopback_owner.h"

namespace tesselyn::platform::windows {

std::string loopback_refusal(const std::string& url) {
  auto parts = crack_url(url);
  if (!parts || parts->scheme != Scheme::http) return "only http addresses on 127.0.0.1 are reachable";
  // A name would be resolved (perhaps to ::1, whose listeners the check does not see).
  if (parts->host != "127.0.0.1") return "only http addresses on 127.0.0.1 are reachable";
  if (!loopback_listener_is_ours(parts->port)) return "the listener on 127.0.0.1 is not this user's: nothing was sent";
  return {};
}

CallRequest loopback_request(const std::string& method, const std::string& url) {
  CallRequest call_request;
  call_request.method = method;
  call_request.url = url;
  call_request.scheme = Scheme::http;
  // loopback_refusal judged only this address; a followed redirect could lead to one it has not
  // checked.
  call_request.redirects = Redirects::refused;
  return call_request;
}

}  // namespace tesselyn::platform::windows
