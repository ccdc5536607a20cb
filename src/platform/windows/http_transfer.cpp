// The page's fetch on Windows: WinHTTP under the loopback policy, the body handed out through
// the transfer's bounded buffer.
#include <algorithm>

#include "platform/backend/http_client.h"
#include "platform/http_transfer_buffer.h"
#include "platform/windows/loopback_guard.h"

namespace tesselyn::platform {

namespace {

void publish_head(HttpTransfer& t, const winhttp::CallHead& call_head) {
  HttpHead head{call_head.status, call_head.status_text, call_head.headers, t.request_parts.url};
  std::vector<std::function<void(const HttpHead*, const std::string&)>> waiters;
  {
    std::lock_guard lock(t.mutex);
    t.head = std::move(head);
    waiters.swap(t.head_waiters);
  }
  // The head never changes once set, so it may be read outside the lock.
  for (auto& waiter : waiters) waiter(&*t.head, {});
}

// Sends the request and streams the body; the failure's text, or empty.
std::string transfer_body(HttpTransfer& t, winhttp::Call& call, bool& head_sent) {
  const HttpRequestParts& parts = t.request_parts;
  if (auto refusal = loopback_refusal(parts.url); !refusal.empty()) return refusal;
  auto call_request = loopback_request(parts.method, parts.url);
  call_request.headers = parts.headers;
  call_request.body = parts.body;
  call_request.connect_timeout = std::chrono::milliseconds(parts.connect_timeout_ms);
  if (auto error = call.start(call_request); !error.empty()) return error;
  publish_head(t, call.head());
  head_sent = true;
  std::vector<std::uint8_t> chunk;
  for (;;) {
    if (auto error = call.read(chunk); !error.empty()) return error;
    if (chunk.empty()) return {};
    if (!deliver_body_bytes(t, std::move(chunk))) return kHttpCancelled;
  }
}

}  // namespace

// WinHTTP needs no start of its own: each transfer opens and closes its own session.
void prepare_http_clients() {}

void run_http_transfer(HttpTransfer& t) {
  winhttp::Call call;
  {
    std::lock_guard lock(t.mutex);
    if (!t.cancelled) t.multi = &call;
  }
  bool head_sent = false;
  std::string error = t.multi ? transfer_body(t, call, head_sent) : kHttpCancelled;

  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(t.mutex);
    t.multi = nullptr;
    if (!head_sent) {
      t.failure = t.cancelled ? kHttpCancelled : "error sending request for url (" + t.request_parts.url + "): " + error;
      for (auto& waiter : t.head_waiters) calls.push_back([waiter, failure = *t.failure] { waiter(nullptr, failure); });
      t.head_waiters.clear();
    } else if (!error.empty() && !t.cancelled) {
      t.body_failure = "error reading a body from connection: " + error;
    }
    t.finished = true;
    while (!t.body_waiters.empty()) {
      Respond reader = std::move(t.body_waiters.front());
      t.body_waiters.pop_front();
      InvokeResult answer = t.chunks.empty() ? body_end(t) : ok_bytes(take_buffered(t));
      calls.push_back([reader, answer] { reader(answer); });
    }
  }
  for (auto& call_back : calls) call_back();
}

void cancel_http_transfer(HttpTransfer& t) {
  std::lock_guard lock(t.mutex);
  if (t.cancelled) return;
  t.cancelled = true;
  t.chunks.clear();
  t.buffered = 0;
  if (t.multi) static_cast<winhttp::Call*>(t.multi)->cancel();
  t.room.notify_all();
}

}  // namespace tesselyn::platform
