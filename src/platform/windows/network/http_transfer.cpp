// The page's fetch on Windows: WinHTTP under the loopback policy, the body handed out through
// the transfer's bounded buffer.
#include <algorithm>

#include "platform/backend/http_client.h"
#include "platform/http_transfer_buffer.h"
#include "platform/windows/network/loopback_guard.h"

namespace tesselyn::platform {

namespace {

// Sends the request and streams the body; the failure's text, or empty.
std::string transfer_body(HttpTransfer& t, windows::Call& call) {
  const HttpRequestParts& parts = t.request_parts;
  if (auto refusal = windows::loopback_refusal(parts.url); !refusal.empty()) return refusal;
  auto call_request = windows::loopback_request(parts.method, parts.url);
  call_request.connections =
      connection_use(parts) == ConnectionUse::kept ? windows::Connections::kept : windows::Connections::own;
  call_request.headers = parts.headers;
  call_request.body = parts.body;
  call_request.connect_timeout = std::chrono::milliseconds(parts.connect_timeout_ms);
  if (auto error = call.start(call_request); !error.empty()) return error;
  const auto& head = call.head();
  publish_http_head(t, HttpHead{head.status, head.status_text, head.headers, {}});
  std::vector<std::uint8_t> chunk;
  for (;;) {
    if (auto error = call.read(chunk); !error.empty()) return error;
    if (chunk.empty()) return {};
    if (!deliver_body_bytes(t, std::move(chunk))) return kHttpCancelled;
    // Past the stated length the end comes without waiting: readers get it with the last bytes.
    if (!call.read_stated_length()) flush_http_body(t);
  }
}

}  // namespace

// WinHTTP needs no start of its own: the shared session is opened by the first request on it.
void prepare_http_clients() {}

void run_http_transfer(HttpTransfer& t) {
  std::string error = kHttpCancelled;
  {
    windows::Call call;
    bool cancelled;
    {
      std::lock_guard lock(t.mutex);
      cancelled = t.cancelled;
      if (!cancelled) t.client = &call;
    }
    if (!cancelled) error = transfer_body(t, call);
    std::lock_guard lock(t.mutex);
    t.client = nullptr;
  }
  // The request is closed first, its connection back with the session, before the page learns
  // of the end and sends its next request.
  finish_http_transfer(t, error);
}

void wake_http_client(void* client) { static_cast<windows::Call*>(client)->cancel(); }

}  // namespace tesselyn::platform
