// Downloading, verifying and installing an update package. Linux: the package replaces the
// running AppImage (staged beside it, renamed over it). Windows: the package is an installer
// run with msiexec. A plain build that cannot update itself has no update target.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/files.h"
#include "platform/backend/http_client.h"
#include "platform/updater/manifest.h"

namespace tesselyn::updater {

// Packages larger than this are refused (and their download stopped) whatever the server says.
inline constexpr std::uint64_t kMaxPackageBytes = 1024ull * 1024 * 1024;

// The manifest key of the packages this build can install ("linux-x86_64").
std::string_view update_platform_key();

// What an update replaces (Linux: the real file of the running AppImage); nothing when this program
// cannot install updates.
std::optional<std::string> update_destination();

// Why there is no update destination, as the page shows it.
std::string no_update_destination_reason();

// A verified package waiting, open; removed unless installed.
struct StagedPackage {
  platform::TempBeside file;
  std::string target;
  StagedPackage(platform::TempBeside file, std::string target);
  StagedPackage(const StagedPackage&) = delete;
  StagedPackage& operator=(const StagedPackage&) = delete;
  ~StagedPackage();
};

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;
  std::function<void()> finished;
};

struct Staging {
  std::unique_ptr<StagedPackage> package;
  std::string error;
};

// Removes packages an earlier run left half-downloaded or uninstalled for `target`.
void remove_stale_packages(const std::optional<std::string>& target);

// Downloads `update` for `target`, hashing as it arrives, and keeps it only when its minisign
// signature verifies against `public_key` and it is at most kMaxPackageBytes.
Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events);

// Installs the staged package in one step; the error text, or empty on success.
std::string install_staged(StagedPackage& package);

}  // namespace tesselyn::updater
