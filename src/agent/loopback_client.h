// A blocking HTTP client for the daemon's loopback address, one per request, with the loopback
// policy (no proxy, no redirects, no verbose logging, a listener of this user only) and no
// shared connections.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/daemon_link.h"

namespace tesselyn::agent {

struct CurlRelease {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using LoopbackClient = std::unique_ptr<CURL, CurlRelease>;

// A fresh client with the endpoint's time-outs; panics with "loopback http client" when one
// cannot be built.
LoopbackClient loopback_http_client(const DaemonEndpoint& endpoint);

struct LoopbackRequest {
  std::string method;  // "GET" or "POST"
  std::string path;
  std::vector<std::string> headers;  // sent in this order
  std::optional<std::string> body;
  bool read_body = false;  // the body of an answer from 400 to 599 is never read
};

struct LoopbackAnswer {
  long status = 0;
  std::optional<std::string> body;  // present only when it was read whole
};

// Nothing on a transport error, a time-out, or a body larger than any answer the daemon gives
// us (so a listener that never stops sending cannot fill our memory).
std::optional<LoopbackAnswer> loopback_send(const LoopbackClient& client, const DaemonEndpoint& endpoint,
                                            const LoopbackRequest& request);

}  // namespace tesselyn::agent
