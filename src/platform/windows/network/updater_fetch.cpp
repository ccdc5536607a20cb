// The updater's HTTPS transfer on Windows: WinHTTP with the system's certificate checks (never
// turned off), redirects only to https, no proxy.
#include "platform/backend/http_client.h"
#include "platform/windows/network/winhttp_call.h"

namespace tesselyn::updater {

HttpsOutcome https_get(const std::string& url, const FetchSettings& settings, const FetchSink& sink) {
  using namespace std::chrono;
  platform::windows::CallRequest call_request;
  call_request.url = url;
  call_request.scheme = platform::windows::Scheme::https;
  call_request.redirects = platform::windows::Redirects::https_only;
  call_request.headers = settings.headers;
  call_request.user_agent = "tesselyn-desktop-updater";
  call_request.connect_timeout = seconds(30);
  // A transfer that stalls for a minute fails instead of hanging forever.
  call_request.stall_timeout = seconds(60);
  if (settings.timeout_seconds > 0) call_request.deadline = steady_clock::now() + seconds(settings.timeout_seconds);

  platform::windows::Call call;
  if (auto error = call.start(call_request); !error.empty()) return {0, error};
  HttpsOutcome outcome{call.head().status};
  // An error page is never read.
  if (outcome.status < 200 || outcome.status > 299) return outcome;
  if (sink.started) sink.started(call.head().content_length);
  std::vector<std::uint8_t> chunk;
  for (;;) {
    if (auto error = call.read(chunk); !error.empty()) {
      outcome.failure = error;
      return outcome;
    }
    if (chunk.empty()) return outcome;
    if (!sink.chunk(chunk)) {
      outcome.stopped = true;
      return outcome;
    }
  }
}

}  // namespace tesselyn::updater
