// The updater's HTTPS requests on Windows: WinHTTP with the system's certificate checks (never
// turned off), redirects only to https, no proxy.
#include "platform/backend/http_client.h"
#include "platform/windows/winhttp_call.h"

namespace tesselyn::updater {

// An empty error means the whole body was delivered. Status stays 0 when the request was refused
// or could not start; a failure midway keeps the server's status, so callers must check the error,
// not just the status.
FetchResult fetch_https(const std::string& url, const FetchSettings& settings, const FetchSink& sink) {
  using namespace std::chrono;
  if (!url.starts_with("https://")) return {0, "network request refused: only https addresses are fetched"};
  platform::winhttp::CallRequest call_request;
  call_request.url = url;
  call_request.scheme = platform::winhttp::Scheme::https;
  call_request.redirects = platform::winhttp::Redirects::https_only;
  call_request.headers = settings.headers;
  call_request.user_agent = "tesselyn-desktop-updater";
  call_request.connect_timeout = seconds(30);
  // A transfer that stalls for a minute fails instead of hanging forever.
  call_request.stall_timeout = seconds(60);
  // Zero or less sets no overall deadline, leaving the connect and stall limits. The clock starts
  // before connecting, so connection time counts.
  if (settings.timeout_seconds > 0) call_request.deadline = steady_clock::now() + seconds(settings.timeout_seconds);

  platform::winhttp::Call call;
  if (auto error = call.start(call_request); !error.empty()) return {0, "network request failed: " + error};
  FetchResult result{call.head().status, {}};
  // Outside 200 to 299 the body is not read and the sink is never called, so an error page cannot
  // end up in the package or the manifest.
  if (result.status < 200 || result.status > 299) {
    result.error = "the update server answered " + std::to_string(result.status) + " for " + url;
    return result;
  }
  if (sink.started) sink.started(call.head().content_length);
  std::vector<std::uint8_t> chunk;
  for (;;) {
    if (auto error = call.read(chunk); !error.empty()) {
      result.error = "network request failed: " + error;
      return result;
    }
    // An empty chunk without an error marks the end of the body.
    if (chunk.empty()) return result;
    if (!sink.chunk(chunk)) {
      result.error = "the download was stopped";
      return result;
    }
  }
}

// Appends to body, so text already there counts towards the limit. With a limit of 10 and 8 bytes
// held, a 3-byte chunk is refused whole and body keeps its 8.
FetchResult fetch_text(const std::string& url, const FetchSettings& settings, std::string& body, std::size_t limit) {
  bool too_large = false;
  FetchSink sink{nullptr, [&](std::span<const std::uint8_t> chunk) {
                   if (body.size() + chunk.size() > limit) return !(too_large = true);
                   body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                   return true;
                 }};
  auto result = fetch_https(url, settings, sink);
  if (too_large) result.error = "the update manifest is larger than " + std::to_string(limit) + " bytes";
  return result;
}

}  // namespace tesselyn::updater
