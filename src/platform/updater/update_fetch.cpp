/*
 * Turns the backend's HTTPS outcome into a status and an error text, with fetch_text collecting
 * the answer in memory on top of fetch_https.
 */
#include "platform/updater/update_fetch.h"

namespace tesselyn::updater {

FetchResult fetch_result(const std::string& url, const HttpsOutcome& outcome) {
  FetchResult result{outcome.status, {}};
  // Tested before the status, since a transfer cut short can already have a 200.
  if (outcome.stopped)
    result.error = "the download was stopped";
  else if (!outcome.failure.empty())
    result.error = "network request failed: " + outcome.failure;
  else if (outcome.status < 200 || outcome.status > 299)
    result.error = "the update server answered " + std::to_string(outcome.status) + " for " + url;
  return result;
}

FetchResult fetch_https(const std::string& url, const FetchSettings& settings, const FetchSink& sink) {
  // The comparison is case-sensitive, and status 0 shows that no server answered.
  if (!url.starts_with("https://")) return {0, "network request refused: only https addresses are fetched"};
  return fetch_result(url, https_get(url, settings, sink));
}

FetchResult fetch_text(const std::string& url, const FetchSettings& settings, std::string& body,
                       std::size_t limit) {
  bool too_large = false;
  FetchSink sink{nullptr, [&](std::span<const std::uint8_t> chunk) {
                   // Checked before appending, so the body stays within the limit: with a limit of
                   // 10 and 8 bytes held, a chunk of 3 stops the transfer.
                   if (body.size() + chunk.size() > limit) return !(too_large = true);
                   body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                   return true;
                 }};
  auto result = fetch_https(url, settings, sink);
  // Replaces the general text about a stopped download with the cause.
  if (too_large) result.error = "the update manifest is larger than " + std::to_string(limit) + " bytes";
  return result;
}

}  // namespace tesselyn::updater
