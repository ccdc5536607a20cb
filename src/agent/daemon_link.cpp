/*
 * Each call takes an endpoint, builds a client for it, sends one request and reduces the answer to
 * what callers need. The overloads without an argument pass in daemon_endpoint(). Both POST calls
 * go through daemon_post, which adds the control token, while the status GET carries none and
 * hands its body to decode_status_answer.
 */
#include "agent/daemon_link.h"

#include <cstdlib>

#include "platform/backend/http_client.h"

namespace tesselyn::agent {
namespace {

// Sends a POST with the token; nothing (no client, no request) without one.
std::optional<LoopbackAnswer> daemon_post(const DaemonEndpoint& endpoint, const std::string& path) {
  const auto token = read_control_token();
  if (!token) return std::nullopt;
  const auto client = loopback_http_client(endpoint);
  LoopbackRequest request{"POST", path, {"Content-Type: application/json", "Authorization: Bearer " + *token}, "{}"};
  return loopback_send(client, endpoint, request);
}

}  // namespace

DaemonEndpoint daemon_endpoint() {
  DaemonEndpoint endpoint;
  endpoint.base_url = DAEMON_BASE_URL;
#ifdef TESSELYN_TEST_BUILD
  // An empty variable counts as unset and keeps the fixed address.
  if (const char* url = std::getenv("TESSELYN_TEST_DAEMON_URL"); url && *url) endpoint.base_url = url;
#endif
  return endpoint;
}

std::optional<StatusAnswer> fetch_status() { return fetch_status(daemon_endpoint()); }

std::optional<StatusAnswer> fetch_status(const DaemonEndpoint& endpoint) {
  const auto client = loopback_http_client(endpoint);
  LoopbackRequest request{"GET", "/api/status", {}, std::nullopt, true};
  const auto answer = loopback_send(client, endpoint, request);
  // An answer from 400 to 599 also ends here, since its body is never read.
  if (!answer || !answer->body) return std::nullopt;
  return decode_status_answer(*answer->body);
}

void terminate_all_sessions() { terminate_all_sessions(daemon_endpoint()); }

void terminate_all_sessions(const DaemonEndpoint& endpoint) { daemon_post(endpoint, "/api/sessions/terminate-all"); }

bool request_daemon_shutdown() { return request_daemon_shutdown(daemon_endpoint()); }

bool request_daemon_shutdown(const DaemonEndpoint& endpoint) {
  const auto answer = daemon_post(endpoint, "/api/shutdown");
  return answer && answer->status >= 200 && answer->status <= 299;
}

void shutdown_and_signal(const std::shared_ptr<std::atomic<bool>>& done) {
  // The result is dropped, so the flag means the attempt is over, not that the daemon stopped.
  request_daemon_shutdown();
  done->store(true);
  // Whoever waits on the flag itself is woken, rather than having to look again and again.
  done->notify_all();
}

}  // namespace tesselyn::agent
