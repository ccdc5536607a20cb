// One HTTP request of the page, run by libcurl on a thread of its own: the response head is
// handed to whoever waits for it, the body is buffered in order (bounded; the transfer waits
// for the reader when the buffer is full) and handed out chunk by chunk. Cancelling wakes the
// transfer at once, whatever it is waiting for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestParts {
  std::string method = "GET";
  std::string url;  // already checked against the scope and rebuilt from its parts
  HeaderList headers;
  std::vector<std::uint8_t> body;
  long connect_timeout_ms = 0;  // 0: libcurl's default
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
  void* multi = nullptr;  // libcurl's multi handle while the transfer runs; woken on cancel

  std::optional<HttpHead> head;
  std::optional<std::string> failure;  // the request failed before a head arrived
  std::vector<std::function<void(const HttpHead*, const std::string&)>> head_waiters;

  std::deque<std::vector<std::uint8_t>> chunks;
  std::size_t buffered = 0;
  bool finished = false;  // no more body will come
  std::optional<std::string> body_failure;
  std::deque<Respond> body_waiters;
};

// Runs the whole transfer on the calling thread; returns when it is done or cancelled.
void run_http_transfer(HttpTransfer& transfer);

// Stops the transfer wherever it is; every waiter gets its answer. Never calls into the
// application object, so it is safe from a resource's destructor.
void cancel_http_transfer(HttpTransfer& transfer);

// Answers with the head (or the failure) now or as soon as it arrives.
void await_http_head(HttpTransfer& transfer, std::function<void(const HttpHead*, const std::string&)> done);

// Answers with the next bytes of the body; an empty answer is the end of the body.
void read_http_body(HttpTransfer& transfer, Respond respond);

}  // namespace tesselyn::platform
