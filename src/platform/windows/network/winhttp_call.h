// One HTTP request through WinHTTP, driven asynchronously underneath and blocking for its caller,
// so that a deadline or a cancel from another thread ends whatever the request waits for at once.
// Every request goes without a proxy (whatever the system or the environment names), without
// cookies or stored credentials, and without keep-alive unless it asks for kept connections.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tesselyn::platform::windows {

enum class Scheme { http, https };
enum class Redirects { refused, https_only };
// own: a session and a connection of the request's own, closed with it. kept: the process's one
// shared session (a request that names a User-Agent still gets its own): the request may go on
// a connection an earlier one left open, and leaves its own open for the next. WinHTTP sends a
// request again by itself when a kept connection turns out closed, so only requests that may be
// repeated ask for kept ones.
enum class Connections { own, kept };

struct CallRequest {
  std::string method = "GET";
  std::string url;
  Scheme scheme = Scheme::http;  // any other scheme is refused
  Redirects redirects = Redirects::refused;
  Connections connections = Connections::own;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::vector<std::uint8_t> body;
  std::string user_agent;  // empty: no User-Agent header
  std::chrono::milliseconds connect_timeout{0};  // 0: the system's default
  // The longest wait for the next bytes of the answer; 0: no limit.
  std::chrono::milliseconds stall_timeout{0};
  // The whole request, connection to the last body byte.
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct CallHead {
  long status = 0;
  std::string status_text;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::uint64_t> content_length;
  std::size_t raw_size = 0;  // of the whole head as received
};

struct State;

class Call {
 public:
  Call();
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // Opens, sends and waits for the answer's head; the failure's text, or empty.
  std::string start(const CallRequest& call_request);
  const CallHead& head() const { return head_; }
  // True once the body's stated length has been read: the next read gives the end at once.
  bool read_stated_length() const { return head_.content_length && received_ >= *head_.content_length; }

  // The next bytes of the body into `out` (emptied first); empty `out` with no error is the end.
  std::string read(std::vector<std::uint8_t>& out);

  // From any thread: ends the request wherever it waits; its waits answer "cancelled".
  void cancel();

 private:
  std::shared_ptr<State> state_;
  CallHead head_;
  std::uint64_t received_ = 0;  // body bytes so far
};

// A host and port of the form WinHTTP was given, for checks of the caller.
struct UrlParts {
  Scheme scheme = Scheme::http;
  std::string host;
  std::uint16_t port = 0;
  std::string path;  // with the query
};
std::optional<UrlParts> crack_url(const std::string& url);

inline const std::string kCancelledText = "the request was cancelled";

}  // namespace tesselyn::platform::windows
