// Calling plugin command bodies directly, without the window: the answer is captured from the
// Respond callback, from whichever thread gives it.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/app_run.h"

namespace tesselyn::testing {

using platform::InvokeRequest;
using platform::InvokeResult;
using platform::Json;

// One application object for every plugin test (the object lives for the whole process).
platform::App& plugin_test_app();

inline InvokeRequest plugin_request(std::string command, Json args = Json::object()) {
  InvokeRequest request;
  request.command = std::move(command);
  request.args = std::move(args);
  request.page = platform::current_page(plugin_test_app());  // the page the window shows now
  return request;
}

class Answer {
 public:
  Answer() : promise_(std::make_shared<std::promise<InvokeResult>>()), future_(promise_->get_future()) {}

  platform::Respond respond() {
    return [promise = promise_](InvokeResult result) { promise->set_value(std::move(result)); };
  }
  bool arrived_within(std::chrono::milliseconds wait) {
    return future_.wait_for(wait) == std::future_status::ready;
  }
  // The answer, or a failure naming the wait when none came in time.
  InvokeResult get(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    if (!arrived_within(wait)) return platform::fail("<no answer within the wait>");
    return future_.get();
  }

 private:
  std::shared_ptr<std::promise<InvokeResult>> promise_;
  std::future<InvokeResult> future_;
};

// Runs the handler registered under the request's command and waits for its answer.
InvokeResult call_registered(const InvokeRequest& request);

inline std::string bytes_text(const InvokeResult& result) { return {result.bytes.begin(), result.bytes.end()}; }

}  // namespace tesselyn::testing
