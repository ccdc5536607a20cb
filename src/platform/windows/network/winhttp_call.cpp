/*
 * Turns WinHTTP's callback-driven steps into blocking calls. `start` checks the request, opens the
 * handles, sends, and waits for the head; `read` is then called until it gives no bytes. Network
 * steps go through `run_step`, which clears the step fields of the shared `State`, begins the
 * operation and sleeps until `on_status` records the result and wakes it. A cancel, a time-out and
 * the destructor end a request alike: they set `cancelled`, take the request handle under the
 * mutex and close it after unlocking. Steps of one call must not overlap, since they share one set
 * of result fields.
 */
#include "platform/windows/network/winhttp_call.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {

namespace {

// The most one `read` hands out: the buffer has this size and the count asked for is clamped to
// it. With 100000 bytes waiting, one call takes at most 65536 and later calls the rest.
constexpr DWORD kReadChunk = 64 * 1024;
// The answer's head may not grow past this (the default of WinHTTP, said out loud).
constexpr DWORD kMaxHeadBytes = 64 * 1024;

// Certificate and secure channel failures share one phrase, and a code without a phrase keeps its
// number. The cancelled code gives `kCancelledText`, so a cancel reads the same whether the flag
// or WinHTTP reports it.
std::string winhttp_error_text(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT: return "the operation timed out";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "could not connect to the server";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "could not resolve the host name";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return "the server's certificate or secure connection was refused";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection was reset";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "the server's answer is not valid HTTP";
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW: return "the answer's header is too large";
    case ERROR_WINHTTP_REDIRECT_FAILED: return "a redirect was refused";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "the address's scheme is not supported";
    case ERROR_WINHTTP_OPERATION_CANCELLED: return kCancelledText;
    default: return "system error " + std::to_string(error);
  }
}

// The length 3 is spelled out because the set contains a NUL, where a plain literal would end. A
// NUL in a header is therefore refused like a line break.
bool has_line_break(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

}  // namespace

// What the callbacks of WinHTTP and the waiting caller share. The request handle's context keeps
// it alive until WinHTTP says the handle is closing, so late callbacks never touch freed memory.
struct State {
  // Guards the step results, both flags, `secure_failure` and `request`, which callbacks, `cancel`
  // and the waiting caller reach from different threads. `session` and `connection` are used
  // without it, by `start` and the destructor.
  std::mutex mutex;
  std::condition_variable changed;
  bool step_done = false;
  DWORD step_error = 0;
  DWORD step_bytes = 0;
  // Never cleared once set: each later step of this call fails at its start.
  bool cancelled = false;
  // Set only together with `cancelled`; it decides whether the failure reads as a time-out or as a
  // cancel.
  bool timed_out = false;
  DWORD secure_failure = 0;

  HINTERNET session = nullptr;  // the request's own; the shared one is never closed
  HINTERNET connection = nullptr, request = nullptr;
  std::vector<std::uint8_t> body;    // sent from here; stays until the request is done
  std::vector<std::uint8_t> buffer;  // reads land here
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::chrono::milliseconds stall{0};

  // Takes the request handle for closing; under `mutex`. Closing cancels what it waits for and
  // may report at once, on this thread: so it is closed with `close`, outside the lock.
  HINTERNET take_request_locked() { return std::exchange(request, nullptr); }
  // Accepts null, which is what a second taking of the request yields, so the handle is closed
  // once however many paths try to end the request.
  static void close(HINTERNET handle) {
    if (handle) WinHttpCloseHandle(handle);
  }
};

namespace {

// `context` points to a heap-allocated shared_ptr made in `start`, one per request. WinHTTP may
// call this on its own threads or inside a call of ours, so nothing that can trigger it may run
// with the mutex held.
void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  if (!context) return;  // the session's and the connection's own notices
  auto* holder = reinterpret_cast<std::shared_ptr<State>*>(context);
  // Handled before the lock is taken: deleting the holder may destroy the `State` and its mutex,
  // which a lock still held here would then try to release.
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    delete holder;
    return;
  }
  State& s = **holder;
  std::lock_guard lock(s.mutex);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      // Only remembers the flags and wakes nobody; the step itself ends with the request error.
      if (info && length >= sizeof(DWORD)) s.secure_failure = *static_cast<DWORD*>(info);
      return;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      s.step_done = true;
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      s.step_done = true;
      s.step_bytes = length;
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      s.step_done = true;
      // Here the count lies behind `info`, while a completed read passes it in `length`.
      s.step_bytes = info && length >= sizeof(DWORD) ? *static_cast<DWORD*>(info) : 0;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      s.step_done = true;
      // A missing result still needs a nonzero code, because `run_step` takes zero as success.
      s.step_error = info ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
      break;
    default:
      return;
  }
  s.changed.notify_all();
}

// Starts one asynchronous step with `begin` (false: it failed at once) and waits for its end, the
// deadline, a stall or a cancel. The failure's text, or empty.
template <typename Begin>
std::string run_step(State& s, Begin begin) {
  {
    // Cleared before `begin` runs, since the completion can arrive before `begin` returns;
    // clearing afterwards would erase it and leave the wait below without a wake-up.
    std::lock_guard lock(s.mutex);
    if (s.cancelled) return s.timed_out ? winhttp_error_text(ERROR_WINHTTP_TIMEOUT) : kCancelledText;
    s.step_done = false;
    s.step_error = 0;
    s.step_bytes = 0;
  }
  if (!begin()) {
    // Read before locking, so that no other call can replace the thread's last error.
    const DWORD error = GetLastError();
    std::lock_guard lock(s.mutex);
    // A cancel may have closed the handle just before `begin` used it. The flag is checked first
    // so the caller hears of the cancel and not of an invalid handle.
    if (s.cancelled) return s.timed_out ? winhttp_error_text(ERROR_WINHTTP_TIMEOUT) : kCancelledText;
    return winhttp_error_text(error);
  }
  std::unique_lock lock(s.mutex);
  HINTERNET expired = nullptr;
  auto limit = s.deadline;
  if (s.stall.count() > 0) {
    // The stall limit starts anew with each step, while the deadline is fixed for the whole
    // request, and the earlier one wins. With a stall limit of 60 s, a deadline 300 s away gives a
    // wait of 60 s, and one 10 s away gives 10 s.
    auto stall_end = std::chrono::steady_clock::now() + s.stall;
    if (!limit || stall_end < *limit) limit = stall_end;
  }
  // Tested before sleeping and after each wake-up, so a completion that came early is not missed
  // and a spurious wake-up does not end the step.
  auto finished = [&] { return s.step_done || s.cancelled; };
  if (limit) {
    if (!s.changed.wait_until(lock, *limit, finished)) {
      // A time-out also counts as a cancel, which makes later steps refuse to start.
      s.cancelled = s.timed_out = true;
      expired = s.take_request_locked();
    }
  } else {
    s.changed.wait(lock, finished);
  }
  if (expired) {
    lock.unlock();
    State::close(expired);
    return winhttp_error_text(ERROR_WINHTTP_TIMEOUT);
  }
  if (s.cancelled) return s.timed_out ? winhttp_error_text(ERROR_WINHTTP_TIMEOUT) : kCancelledText;
  if (s.step_error == ERROR_WINHTTP_SECURE_FAILURE && s.secure_failure)
    return winhttp_error_text(s.step_error) + " (flags " + std::to_string(s.secure_failure) + ")";
  return s.step_error ? winhttp_error_text(s.step_error) : std::string();
}

// Asks twice: first for the size in bytes, then for the text. For "OK" the first call reports 6
// bytes with the terminator, so three characters are reserved; the second reports 4 without it,
// and the text shrinks to two.
std::wstring query_text(HINTERNET request, DWORD what) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
  // An absent header ends here too, so callers cannot tell it from an empty one.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, WINHTTP_NO_HEADER_INDEX))
    return {};
  text.resize(size / sizeof(wchar_t));
  return text;
}

std::string trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

CallHead read_head(HINTERNET request) {
  CallHead head;
  // The status stays 0 if the query fails.
  DWORD status = 0, size = sizeof status;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                      &status, &size, WINHTTP_NO_HEADER_INDEX);
  head.status = static_cast<long>(status);
  head.status_text = trimmed(windows::to_utf8(query_text(request, WINHTTP_QUERY_STATUS_TEXT)));
  // The raw head: the status line, then one header a line.
  std::string raw = windows::to_utf8(query_text(request, WINHTTP_QUERY_RAW_HEADERS_CRLF));
  head.raw_size = raw.size();
  // Begins at the break that ends the status line, and each round reads the line after `start`. In
  // "HTTP/1.1 200 OK\r\nA: b\r\n\r\n" `start` is 15 and `end` 21, so the line is the 4 characters
  // from 17. The blank last line has no colon and is passed over.
  std::size_t start = raw.find("\r\n");
  while (start != std::string::npos && start + 2 < raw.size()) {
    std::size_t end = raw.find("\r\n", start + 2);
    std::string_view line(raw.data() + start + 2, (end == std::string::npos ? raw.size() : end) - start - 2);
    // Splits at the first colon only, so a value may hold more of them.
    if (auto colon = line.find(':'); colon != std::string_view::npos) {
      head.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
      if (_stricmp(head.headers.back().first.c_str(), "Content-Length") == 0) {
        const std::string& value = head.headers.back().second;
        char* stop = nullptr;
        const unsigned long long length = std::strtoull(value.c_str(), &stop, 10);
        // Text after the number, as in "12, 12", leaves the length unknown. A minus is refused
        // because strtoull would accept "-1" and wrap it to a huge value.
        if (!value.empty() && *stop == '\0' && value.find('-') == std::string::npos) head.content_length = length;
      }
    }
    start = end;
  }
  return head;
}

// Handles opened from this session inherit the callback, so it is set before any connection
// exists. The session's own context is 0, which `on_status` ignores.
HINTERNET open_session(const std::wstring& agent) {
  HINTERNET session = WinHttpOpen(agent.empty() ? nullptr : agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (session)
    WinHttpSetStatusCallback(session, on_status,
                             WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                 WINHTTP_CALLBACK_FLAG_SECURE_FAILURE,
                             0);
  return session;
}

// The session whose connections are kept between requests; made once, open for the life of
// the process (requests on other threads may use it until the very end).
HINTERNET shared_session() {
  // Initialised once even when several threads make the first request together; the others wait
  // for it.
  static const HINTERNET session = [] {
    HINTERNET made = open_session({});
    // Event streams hold their connections for long: no limit of the system may queue the
    // requests behind them.
    DWORD unlimited = INFINITE;
    if (made) WinHttpSetOption(made, WINHTTP_OPTION_MAX_CONNS_PER_SERVER, &unlimited, sizeof unlimited);
    return made;
  }();
  return session;
}

// Zero and negative durations count as not given.
DWORD as_timeout(std::chrono::milliseconds value, DWORD otherwise) {
  return value.count() > 0 ? static_cast<DWORD>(value.count()) : otherwise;
}

}  // namespace

std::optional<UrlParts> crack_url(const std::string& url) {
  std::wstring wide = windows::to_wide_lossy(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 asks for pointers into `wide` instead of copies, so `wide` must live until the
  // last part is converted.
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  parts.dwUserNameLength = parts.dwPasswordLength = DWORD(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  // User information would be sent as credentials.
  if (parts.dwUserNameLength || parts.dwPasswordLength) return std::nullopt;
  UrlParts out;
  out.scheme = parts.nScheme == INTERNET_SCHEME_HTTPS ? Scheme::https : Scheme::http;
  out.host = windows::to_utf8(std::wstring_view(parts.lpszHostName, parts.dwHostNameLength));
  out.port = parts.nPort;
  out.path = windows::to_utf8(std::wstring_view(parts.lpszUrlPath, parts.dwUrlPathLength)) +
             windows::to_utf8(std::wstring_view(parts.lpszExtraInfo, parts.dwExtraInfoLength));
  if (out.path.empty()) out.path = "/";
  if (out.host.empty()) return std::nullopt;
  return out;
}

Call::Call() : state_(std::make_shared<State>()) {}

Call::~Call() {
  HINTERNET request;
  {
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
    request = state_->take_request_locked();
  }
  // Children are closed before their parents: request, connection, session. For a kept call
  // `session` is null here, so the shared one stays open. The `State` may outlive this object
  // until the closing notice frees the holder.
  State::close(request);
  if (state_->connection) WinHttpCloseHandle(state_->connection);
  if (state_->session) WinHttpCloseHandle(state_->session);
}

void Call::cancel() {
  HINTERNET request;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled) return;
    state_->cancelled = true;
    request = state_->take_request_locked();
    // Wakes a waiting `run_step` directly, so the caller need not wait for WinHTTP to report the
    // closed handle.
    state_->changed.notify_all();
  }
  State::close(request);
}

// One object carries one request: the flags, handles and byte count are not reset here. Handles
// already stored when a later step fails are left to the destructor.
std::string Call::start(const CallRequest& call_request) {
  State& s = *state_;
  auto parts = crack_url(call_request.url);
  if (!parts) return "the address is not a valid http or https address";
  if (parts->scheme != call_request.scheme)
    return call_request.scheme == Scheme::https ? "only https addresses are fetched" : "only http addresses are fetched";
  // Checked before any handle is opened. A line break would let one value add further header
  // lines, and a colon in a name would move the split between name and value.
  for (const auto& [name, value] : call_request.headers)
    if (name.empty() || has_line_break(name) || has_line_break(value) || name.find(':') != std::string::npos)
      return "a request header holds a line break or an invalid name";
  s.deadline = call_request.deadline;
  s.stall = call_request.stall_timeout;
  s.body = call_request.body;

  // The shared session is opened without a User-Agent, so a request that names one cannot use it.
  // Only an own session is stored in `State`, which is how the destructor knows what to close.
  const bool kept = call_request.connections == Connections::kept && call_request.user_agent.empty();
  HINTERNET session = kept ? shared_session() : (s.session = open_session(windows::to_wide_lossy(call_request.user_agent)));
  if (!session) return "could not create a request: " + winhttp_error_text(GetLastError());
  s.connection = WinHttpConnect(session, windows::to_wide_lossy(parts->host).c_str(), parts->port, 0);
  if (!s.connection) return "could not create a request: " + winhttp_error_text(GetLastError());
  const std::wstring method = windows::to_wide_lossy(call_request.method), path = windows::to_wide_lossy(parts->path);
  HINTERNET request = WinHttpOpenRequest(s.connection, method.c_str(), path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES,
                                         parts->scheme == Scheme::https ? WINHTTP_FLAG_SECURE : 0);
  if (!request) return "could not create a request: " + winhttp_error_text(GetLastError());
  {
    // From here on `cancel` can find the request and close it.
    std::lock_guard lock(s.mutex);
    s.request = request;
  }
  // The holder belongs to this function until WinHTTP accepts it as the context; after that only
  // the closing notice in `on_status` deletes it, and no later error return may.
  auto* holder = new std::shared_ptr<State>(state_);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(holder);
  if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    delete holder;
    return "could not create a request: " + winhttp_error_text(GetLastError());
  }

  DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  if (!kept) features |= WINHTTP_DISABLE_KEEP_ALIVE;
  if (call_request.redirects == Redirects::refused) features |= WINHTTP_DISABLE_REDIRECTS;
  // The second policy refuses a step down from https to http, so a chain that begins on https
  // stays there.
  DWORD policy = call_request.redirects == Redirects::refused ? WINHTTP_OPTION_REDIRECT_POLICY_NEVER
                                                      : WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  DWORD max_redirects = 5, head_limit = kMaxHeadBytes, logon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
  WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
  WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
  WinHttpSetOption(request, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &max_redirects, sizeof max_redirects);
  WinHttpSetOption(request, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &head_limit, sizeof head_limit);
  WinHttpSetOption(request, WINHTTP_OPTION_AUTOLOGON_POLICY, &logon, sizeof logon);
  // Our own waits bound the whole request; the system's only bound the connection (its default
  // unless given) and, when asked, a stall.
  const int connect = static_cast<int>(as_timeout(call_request.connect_timeout, 60000));
  // Zero means no limit to WinHTTP, so without a stall limit these waits end only by completion,
  // failure, the deadline or a cancel.
  const int stall = static_cast<int>(as_timeout(call_request.stall_timeout, 0));
  // The connect limit is applied to name resolution and to connecting separately: 30 s allows up
  // to 30 s for each.
  WinHttpSetTimeouts(request, connect, connect, stall, stall);

  for (const auto& [name, value] : call_request.headers) {
    const std::wstring line = windows::to_wide_lossy(name + ": " + value);
    if (!WinHttpAddRequestHeaders(request, line.c_str(), static_cast<DWORD>(line.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD))
      return "could not add the request header " + name;
  }

  // The body is sent from `State` and not from the caller's request, because WinHTTP reads it
  // after the call has returned. The send takes a context of its own, so the same holder is passed
  // again.
  auto sent = run_step(s, [&] {
    return WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, s.body.empty() ? nullptr : s.body.data(),
                              static_cast<DWORD>(s.body.size()), static_cast<DWORD>(s.body.size()), context);
  });
  if (!sent.empty()) return sent;
  auto received = run_step(s, [&] { return WinHttpReceiveResponse(request, nullptr); });
  if (!received.empty()) return received;
  // Held while the head is read: `cancel` needs this mutex to take the handle, so it cannot close
  // it between the queries.
  std::lock_guard lock(s.mutex);
  if (s.cancelled) return kCancelledText;
  head_ = read_head(request);
  // Not every WinHTTP keeps to the limit it was given (Wine does not).
  if (head_.raw_size > kMaxHeadBytes) return winhttp_error_text(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  return {};
}

std::string Call::read(std::vector<std::uint8_t>& out) {
  State& s = *state_;
  out.clear();
  // WinHTTP writes here while the read is pending. The buffer lives in `State`, which the holder
  // keeps alive, so a late write still lands in valid memory.
  s.buffer.resize(kReadChunk);
  auto current_request = [&] {
    std::lock_guard lock(s.mutex);
    // `run_step` asks for the last error when `begin` fails; without this it would find a code
    // left by some earlier call.
    if (!s.request) SetLastError(ERROR_WINHTTP_OPERATION_CANCELLED);
    return s.request;
  };
  // First wait until bytes are there, then read only those: a read of more than is there may
  // block the calling thread until the rest arrives (Wine does), out of reach of our time-outs.
  // The calls are made outside the lock: their completion may be reported before they return.
  auto error = run_step(s, [&] {
    HINTERNET request = current_request();
    return request && WinHttpQueryDataAvailable(request, nullptr);
  });
  if (!error.empty()) return error;
  DWORD available;
  {
    std::lock_guard lock(s.mutex);
    // Copied out because the next `run_step` resets `step_bytes`.
    available = std::min<DWORD>(s.step_bytes, kReadChunk);
  }
  if (available == 0) {
    // The end of the body; one shorter than its stated length was cut off (Wine reports no error).
    if (head_.content_length && received_ < *head_.content_length) return "the connection closed in the middle of the body";
    return {};
  }
  error = run_step(s, [&] {
    HINTERNET request = current_request();
    return request && WinHttpReadData(request, s.buffer.data(), available, nullptr);
  });
  if (!error.empty()) return error;
  std::lock_guard lock(s.mutex);
  // Takes the count the read reported, which may be below `available`.
  out.assign(s.buffer.begin(), s.buffer.begin() + s.step_bytes);
  // Compared with the stated length at the end of the body: 600 bytes received of a stated 1000 is
  // a failure. Without a stated length no such check is possible.
  received_ += out.size();
  return {};
}

}  // namespace tesselyn::platform::windows
