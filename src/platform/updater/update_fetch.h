// The updater's HTTPS requests: the manifest into memory, the package streamed to a sink. Both
// systems answer with the same texts, which the page reads (a "network" failure is shown as an
// unreachable feed).
#pragma once

#include <cstddef>
#include <string>

#include "platform/backend/http_client.h"

namespace tesselyn::updater {

struct FetchResult {
  long status = 0;
  std::string error;  // empty on success; names the network failure otherwise
};

// A transfer's outcome in the updater's words: a stop first, then a transport failure, then a
// status outside 200-299.
FetchResult fetch_result(const std::string& url, const HttpsOutcome& outcome);

// GET over HTTPS with certificate verification always on; any other address is refused unsent.
FetchResult fetch_https(const std::string& url, const FetchSettings& settings, const FetchSink& sink);

// The whole answer as text (the manifest); error for a failure, a status outside 200-299 or an
// answer longer than `limit`.
FetchResult fetch_text(const std::string& url, const FetchSettings& settings, std::string& body,
                       std::size_t limit);

}  // namespace tesselyn::updater
