// The HTTP clients, each with its own policy. Linux: libcurl. Windows: WinHTTP, with the same
// policies and the same time-outs.
//   - the daemon's loopback client: http only, no proxy whatever the system says, no redirects,
//     no logging, and a listener of this user only;
//   - the page's fetch: one request on a thread of its own, its body streamed and bounded; a
//     connection to the daemon is kept for the next request when both may be repeated;
//   - the updater: HTTPS only with certificate verification, redirects only to https.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.h"

namespace tesselyn::agent {

// Where the loopback client connects, and how patiently.
struct LoopbackEndpoint {
  std::string base_url;  // "http://127.0.0.1:<port>"
  std::chrono::milliseconds connect_timeout{5000};
  std::chrono::milliseconds request_timeout{30000};  // connection, request, head and body together
};

// A blocking client for the daemon's loopback address, one per request, sharing no connection.
struct LoopbackRelease {
  void operator()(void* handle) const;
};
using LoopbackClient = std::unique_ptr<void, LoopbackRelease>;

// A fresh client with the endpoint's time-outs; panics with "loopback http client" when one
// cannot be built.
LoopbackClient loopback_http_client(const LoopbackEndpoint& endpoint);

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

// Nothing on a transport error, a time-out, a listener of another user (nothing is sent to
// it), or a body larger than any answer the daemon gives us (so a listener that never stops
// sending cannot fill our memory).
std::optional<LoopbackAnswer> loopback_send(const LoopbackClient& client, const LoopbackEndpoint& endpoint,
                                            const LoopbackRequest& request);

}  // namespace tesselyn::agent

namespace tesselyn::platform {

// One HTTP request of the page, run on a thread of its own: the response head is handed to
// whoever waits for it, the body is buffered in order (bounded; the transfer waits for the
// reader when the buffer is full) and handed out chunk by chunk. Cancelling wakes the transfer
// at once, whatever it is waiting for. Requests to the loopback address get the loopback policy.

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestParts {
  std::string method = "GET";
  std::string url;  // already checked against the scope and rebuilt from its parts
  HeaderList headers;
  std::vector<std::uint8_t> body;
  long connect_timeout_ms = 0;  // 0: the client's default
};

struct HttpHead {
  long status = 0;
  std::string status_text;
  HeaderList headers;
  std::string url;
};

struct HttpTransfer {
  HttpRequestParts request_parts;

  std::mutex mutex;
  std::condition_variable room;  // the transfer waits here while the body buffer is full
  bool cancelled = false;
  void* client = nullptr;  // the client's handle while the transfer runs; woken on cancel

  std::optional<HttpHead> head;
  std::optional<std::string> failure;  // the request failed before a head arrived
  std::vector<std::function<void(const HttpHead*, const std::string&)>> head_waiters;

  std::deque<std::vector<std::uint8_t>> chunks;
  std::size_t buffered = 0;
  bool in_turn = false;   // the client is taking in bytes that arrived; readers wait for its flush
  bool finished = false;  // no more body will come
  std::optional<std::string> body_failure;
  std::deque<Respond> body_waiters;
};

// Prepares the HTTP library once, before the first transfer of the page.
void prepare_http_clients();

// Runs the whole transfer on the calling thread, its head and body handed on and its end told
// through platform/http_transfer_buffer.h; returns when it is done or cancelled.
void run_http_transfer(HttpTransfer& transfer);

// Wakes a running transfer's client (`HttpTransfer::client`) out of whatever it waits for, so
// that it sees the cancel. Called with the transfer's mutex held.
void wake_http_client(void* client);

}  // namespace tesselyn::platform

namespace tesselyn::updater {

// The updater's HTTPS transfer; platform/updater/update_fetch.h builds its requests and its
// failure texts on it.

struct FetchSettings {
  std::vector<std::pair<std::string, std::string>> headers;
  long timeout_seconds = 0;  // 0: no limit for the whole transfer (packages can be large)
#ifdef TESSELYN_TEST_BUILD
  // Test builds only: an extra certificate authority for a local HTTPS server.
  std::string test_ca_file;
#endif
};

struct FetchSink {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<bool(std::span<const std::uint8_t> chunk)> chunk;  // false stops the transfer
};

// What one transfer came to, before it is put into words.
struct HttpsOutcome {
  long status = 0;          // 0 when no answer came
  std::string failure{};    // the transport's own words when the request or its body failed
  bool stopped = false;     // the sink asked to stop
};

// GET of an https address (the caller has refused any other) with certificate verification
// always on, redirects only to https, a 30 s connect time-out and a stall time-out of 60 s, and
// the settings' limit on the whole transfer. Only the body of an answer from 200 to 299 reaches
// the sink, after `started` (called at most once, also for an empty body).
HttpsOutcome https_get(const std::string& url, const FetchSettings& settings, const FetchSink& sink);

}  // namespace tesselyn::updater
