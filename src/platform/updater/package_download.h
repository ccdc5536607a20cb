// Downloading an update package, the same on every system: streamed into a package file of the
// backend's choosing (backend/update_install.h), hashed as it arrives, bounded in size, synced to
// the disk, and kept only when its minisign signature verifies. Whatever fails, no file is left.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/backend/files.h"
#include "platform/backend/http_client.h"
#include "platform/backend/update_install.h"
#include "platform/updater/manifest.h"
#include "platform/updater/update_fetch.h"

namespace tesselyn::updater {

// Packages larger than this are refused (and their download stopped) whatever the server says.
inline constexpr std::uint64_t kMaxPackageBytes = 1024ull * 1024 * 1024;

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;  // every chunk written
  std::function<void()> finished;  // all of it is on the disk; verification follows
};

struct Staging {
  std::unique_ptr<StagedPackage> package;
  std::string error;
};

// Where the package's bytes come from: fetch_https with the update's settings, or a test's own.
using PackageFetch = std::function<FetchResult(const std::string& url, const FetchSink& sink)>;

// Downloads `update` for `target`, hashing as it arrives, and keeps it only when its minisign
// signature verifies against `public_key` and it is at most kMaxPackageBytes.
Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events);
Staging stage_package_from(const PackageFetch& fetch, const Update& update, const std::string& public_key,
                           const std::string& target, const DownloadEvents& events);

// Download progress for the page a few times a second, however small the chunks: `add` gives
// the bytes to report when at least `interval` has passed since the last report, `flush` what
// is left at the end.
struct ProgressPacer {
  std::chrono::steady_clock::duration interval = std::chrono::milliseconds(250);
  std::uint64_t unsent = 0;
  std::optional<std::chrono::steady_clock::time_point> last;

  std::optional<std::uint64_t> add(std::uint64_t bytes, std::chrono::steady_clock::time_point now) {
    unsent += bytes;
    if (last && now - *last < interval) return std::nullopt;
    last = now;
    return flush();
  }
  std::optional<std::uint64_t> flush() {
    if (unsent == 0) return std::nullopt;
    return std::exchange(unsent, 0);
  }
};

}  // namespace tesselyn::updater
