// The daemon link's client on Windows: WinHTTP with the loopback policy, one request per client.
#include <chrono>

#include "platform/backend/http_client.h"
#include "platform/windows/network/loopback_guard.h"

namespace tesselyn::agent {
namespace {

// No answer of the daemon that we read comes near this; a listener that never stops sending
// cannot fill our memory.
constexpr std::size_t kBodyLimit = 1 << 20;

struct ClientSettings {
  std::chrono::milliseconds connect_timeout;
  std::chrono::milliseconds request_timeout;
};

bool is_error_status(long status) { return status >= 400 && status <= 599; }

}  // namespace

void LoopbackRelease::operator()(void* handle) const { delete static_cast<ClientSettings*>(handle); }

LoopbackClient loopback_http_client(const LoopbackEndpoint& endpoint) {
  // Nothing of the system is held until a request runs, so building cannot fail.
  return LoopbackClient(new ClientSettings{endpoint.connect_timeout, endpoint.request_timeout});
}

std::optional<LoopbackAnswer> loopback_send(const LoopbackClient& client, const LoopbackEndpoint& endpoint,
                                            const LoopbackRequest& request) {
  const auto& settings = *static_cast<const ClientSettings*>(client.get());
  const std::string url = endpoint.base_url + request.path;
  if (!platform::windows::loopback_refusal(url).empty()) return std::nullopt;

  auto call_request = platform::windows::loopback_request(request.method, url);
  for (const auto& header : request.headers) {
    const auto colon = header.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto value_start = header.find_first_not_of(' ', colon + 1);
    call_request.headers.emplace_back(header.substr(0, colon),
                              value_start == std::string::npos ? std::string() : header.substr(value_start));
  }
  if (request.body) call_request.body.assign(request.body->begin(), request.body->end());
  call_request.connect_timeout = settings.connect_timeout;
  call_request.deadline = std::chrono::steady_clock::now() + settings.request_timeout;

  platform::windows::Call call;
  if (!call.start(call_request).empty()) return std::nullopt;
  LoopbackAnswer answer;
  answer.status = call.head().status;
  if (!request.read_body || is_error_status(answer.status)) return answer;  // the body stays unread

  std::string body;
  std::vector<std::uint8_t> chunk;
  for (;;) {
    if (!call.read(chunk).empty()) return std::nullopt;
    if (chunk.empty()) break;
    if (body.size() + chunk.size() > kBodyLimit) return std::nullopt;
    body.append(chunk.begin(), chunk.end());
  }
  answer.body = std::move(body);
  return answer;
}

}  // namespace tesselyn::agent
