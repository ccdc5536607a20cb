#include "platform/http_transfer_buffer.h"

#include <utility>

namespace tesselyn::platform {

void publish_http_head(HttpTransfer& t, HttpHead head) {
  head.url = t.request_parts.url;
  std::vector<std::function<void(const HttpHead*, const std::string&)>> waiters;
  {
    std::lock_guard lock(t.mutex);
    t.head = std::move(head);
    waiters.swap(t.head_waiters);
  }
  // The head never changes once set, so it may be read outside the lock.
  for (auto& waiter : waiters) waiter(&*t.head, {});
}

bool deliver_body_bytes(HttpTransfer& t, std::vector<std::uint8_t> bytes) {
  Respond reader;
  {
    std::unique_lock lock(t.mutex);
    t.room.wait(lock, [&] { return t.cancelled || t.buffered < kHttpBufferLimit; });
    if (t.cancelled) return false;
    if (!t.body_waiters.empty() && t.chunks.empty()) {
      reader = std::move(t.body_waiters.front());
      t.body_waiters.pop_front();
    } else {
      t.buffered += bytes.size();
      t.chunks.push_back(std::move(bytes));
    }
  }
  if (reader) reader(ok_bytes(std::move(bytes)));
  return true;
}

std::vector<std::uint8_t> take_buffered(HttpTransfer& t) {
  std::vector<std::uint8_t> out = std::move(t.chunks.front());
  t.chunks.pop_front();
  while (!t.chunks.empty() && out.size() + t.chunks.front().size() <= kHttpMaxAnswer) {
    out.insert(out.end(), t.chunks.front().begin(), t.chunks.front().end());
    t.chunks.pop_front();
  }
  t.buffered -= out.size();
  t.room.notify_all();
  return out;
}

InvokeResult body_end(const HttpTransfer& t) {
  if (t.body_failure) return fail(*t.body_failure);
  if (t.cancelled) return fail(kHttpCancelled);
  return ok_bytes({});
}

void await_http_head(HttpTransfer& t, std::function<void(const HttpHead*, const std::string&)> done) {
  std::unique_lock lock(t.mutex);
  if (t.head) {
    lock.unlock();
    done(&*t.head, {});
  } else if (t.failure) {
    std::string failure = *t.failure;
    lock.unlock();
    done(nullptr, failure);
  } else {
    t.head_waiters.push_back(std::move(done));
  }
}

void read_http_body(HttpTransfer& t, Respond respond) {
  std::unique_lock lock(t.mutex);
  if (!t.chunks.empty()) {
    auto bytes = take_buffered(t);
    lock.unlock();
    respond(ok_bytes(std::move(bytes)));
  } else if (t.finished || t.cancelled) {
    auto answer = body_end(t);
    lock.unlock();
    respond(std::move(answer));
  } else {
    t.body_waiters.push_back(std::move(respond));
  }
}

void finish_http_transfer(HttpTransfer& t, const std::string& error) {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(t.mutex);
    t.client = nullptr;
    if (!t.head) {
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
  for (auto& call : calls) call();
}

void cancel_http_transfer(HttpTransfer& t) {
  std::lock_guard lock(t.mutex);
  if (t.cancelled) return;
  t.cancelled = true;
  t.chunks.clear();
  t.buffered = 0;
  if (t.client) wake_http_client(t.client);
  t.room.notify_all();
}

}  // namespace tesselyn::platform
