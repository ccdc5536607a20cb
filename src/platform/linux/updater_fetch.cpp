// The updater's HTTPS transfer with libcurl.
#include "platform/backend/http_client.h"

#include <memory>

#include <curl/curl.h>

namespace tesselyn::updater {
namespace {

// Shared between https_get and its write callback; it lives on https_get's stack, which outlasts
// the transfer.
struct Transfer {
  const FetchSink* sink;
  CURL* curl;
  bool started = false;
  bool stopped = false;
};

// Tells the sink once, ahead of the first chunk, that a body is coming. on_data calls it for each
// accepted chunk, and https_get once more at the end.
void start_once(Transfer& t) {
  if (t.started) return;
  t.started = true;
  // curl reports -1 for an unknown size, for example with a chunked response; the sink then gets
  // no length.
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (t.sink->started) t.sink->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
}

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  // Claiming the full size lets the transfer end normally: a 404 reaches the caller as status 404
  // with no failure text, and the sink sees nothing.
  if (status < 200 || status > 299) return size * count;  // an error page is read and dropped
  start_once(t);
  std::span<const std::uint8_t> chunk(reinterpret_cast<const std::uint8_t*>(data), size * count);
  // Taking fewer bytes than offered makes curl abort with a write error. The stopped flag lets the
  // caller tell this from a network fault, since failure is filled in both cases.
  if (!t.sink->chunk(chunk)) {
    t.stopped = true;
    return 0;
  }
  return chunk.size();
}

}  // namespace

HttpsOutcome https_get(const std::string& url, const FetchSettings& settings, const FetchSink& sink) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return {0, "could not create a request"};
  CURL* c = curl.get();
  Transfer transfer{&sink, c};

  curl_slist* headers = nullptr;
  // curl copies each string, so the temporary may go, but it does not copy the list, which
  // header_list keeps alive until the transfer is over.
  for (const auto& [name, value] : settings.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers, curl_slist_free_all);

  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects are held to the same rule, so a server cannot send the transfer on to plain http.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its timeouts, which is needed when transfers run on several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled transfer (under 1 byte/s for 60 s) fails instead of hanging forever.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  // Without a positive value there is no limit on the total time; the connect and stall limits
  // still apply.
  if (settings.timeout_seconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, settings.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, header_list.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "tesselyn-desktop-updater");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
#ifdef TESSELYN_TEST_BUILD
  if (!settings.test_ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings.test_ca_file.c_str());
#endif

  CURLcode code = curl_easy_perform(c);
  HttpsOutcome outcome;
  // Read even after a failed transfer; the status is 0 when no response arrived.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &outcome.status);
  outcome.stopped = transfer.stopped;
  if (code != CURLE_OK) outcome.failure = curl_easy_strerror(code);
  // An empty body still starts.
  if (code == CURLE_OK && outcome.status >= 200 && outcome.status <= 299) start_once(transfer);
  return outcome;
}

}  // namespace tesselyn::updater
