// HTTPS requests of the updater: the manifest into memory, the package streamed to a sink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tesselyn::updater {

struct FetchSettings {
  std::vector<std::pair<std::string, std::string>> headers;
  long timeout_seconds = 0;  // 0: no limit for the whole transfer (packages can be large)
#ifdef TESSELYN_TEST_BUILD
  // Test builds only: an extra certificate authority for a local HTTPS server.
  std::string test_ca_file;
#endif
};

struct FetchResult {
  long status = 0;
  std::string error;  // empty on success; names the network failure otherwise
};

struct FetchSink {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<bool(std::span<const std::uint8_t> chunk)> chunk;  // false stops the transfer
};

// GET over HTTPS with certificate verification always on; redirects only to https.
FetchResult fetch_https(const std::string& url, const FetchSettings& settings, const FetchSink& sink);

// The whole answer as text (the manifest); error for a failure or a status outside 200-299.
FetchResult fetch_text(const std::string& url, const FetchSettings& settings, std::string& body,
                       std::size_t limit);

}  // namespace tesselyn::updater
