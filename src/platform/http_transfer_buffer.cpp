#include "platform/http_transfer_buffer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace tesselyn::platform {

namespace {

using BodyCall = std::function<void()>;

// Takes up to `kHttpMaxAnswer` buffered bytes (at least one chunk) off the front, in order.
// Under the mutex, with a chunk there.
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

// The next answer for a reader, once something is buffered or nothing more will come. Under the
// mutex.
InvokeResult next_body_answer(HttpTransfer& t) {
  if (!t.chunks.empty()) {
    std::vector<std::uint8_t> bytes = take_buffered(t);
    // A failure still to come is told by the next answer.
    const bool ended = t.chunks.empty() && t.finished && !t.body_failure;
    bytes.push_back(static_cast<std::uint8_t>(ended ? BodyEnd::ended : BodyEnd::more_may_follow));
    return ok_bytes(std::move(bytes));
  }
  if (t.body_failure) return fail(*t.body_failure);
  if (t.cancelled) return fail(kHttpCancelled);
  return ok_bytes({static_cast<std::uint8_t>(BodyEnd::ended)});
}

// Pairs waiting readers with answers while there is one for them. Under the mutex; the calls
// are made after it is released.
void answer_waiting_readers(HttpTransfer& t, std::vector<BodyCall>& calls) {
  while (!t.body_waiters.empty() && (!t.chunks.empty() || t.finished || t.cancelled)) {
    Respond reader = std::move(t.body_waiters.front());
    t.body_waiters.pop_front();
    calls.push_back([reader = std::move(reader), answer = next_body_answer(t)]() mutable { reader(std::move(answer)); });
  }
}

void run_calls(std::vector<BodyCall>& calls) {
  for (auto& call : calls) call();
}

}  // namespace

bool is_last_body_answer(const InvokeResult& answer) {
  return answer.kind != InvokeResult::Kind::bytes ||
         (!answer.bytes.empty() && answer.bytes.back() == static_cast<std::uint8_t>(BodyEnd::ended));
}

ConnectionUse connection_use(const HttpRequestParts& request_parts) {
  static constexpr std::array<std::string_view, 5> kRepeatable = {"GET", "HEAD", "OPTIONS", "PUT", "DELETE"};
  return std::find(kRepeatable.begin(), kRepeatable.end(), request_parts.method) != kRepeatable.end()
             ? ConnectionUse::kept
             : ConnectionUse::own;
}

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
  for (;;) {
    std::vector<BodyCall> calls;
    {
      std::unique_lock lock(t.mutex);
      if (t.cancelled) return false;
      if (t.buffered < kHttpBufferLimit) {
        t.buffered += bytes.size();
        t.chunks.push_back(std::move(bytes));
        t.in_turn = true;
        return true;
      }
      // A full buffer cannot wait for the flush while someone waits to empty it.
      answer_waiting_readers(t, calls);
      if (calls.empty())
        t.room.wait(lock, [&] { return t.cancelled || t.buffered < kHttpBufferLimit || !t.body_waiters.empty(); });
    }
    run_calls(calls);
  }
}

void flush_http_body(HttpTransfer& t) {
  std::vector<BodyCall> calls;
  {
    std::lock_guard lock(t.mutex);
    t.in_turn = false;
    answer_waiting_readers(t, calls);
  }
  run_calls(calls);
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
  // While the client is still taking in what arrived, the end may be among it: the reader waits
  // for the flush or the end.
  if (t.finished || t.cancelled || (!t.chunks.empty() && !t.in_turn)) {
    InvokeResult answer = next_body_answer(t);
    lock.unlock();
    respond(std::move(answer));
  } else {
    t.body_waiters.push_back(std::move(respond));
    t.room.notify_all();  // a transfer waiting for room answers it
  }
}

void finish_http_transfer(HttpTransfer& t, const std::string& error) {
  std::vector<BodyCall> calls;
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
    answer_waiting_readers(t, calls);
  }
  run_calls(calls);
}

void cancel_http_transfer(HttpTransfer& t) {
  std::lock_guard lock(t.mutex);
  if (t.cancelled) return;
  t.cancelled = true;
  t.chunks.clear();
  t.buffered = 0;
  // The client wakes and finishes the transfer, which answers every waiter.
  if (t.client) wake_http_client(t.client);
  t.room.notify_all();
}

}  // namespace tesselyn::platform
