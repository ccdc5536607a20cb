// Downloading, verifying and installing an update package over the running AppImage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_io.h"
#include "platform/updater/fetch.h"
#include "platform/updater/manifest.h"

namespace tesselyn::updater {

// Packages larger than this are refused (and their download stopped) whatever the server says.
inline constexpr std::uint64_t kMaxPackageBytes = 1024ull * 1024 * 1024;

// A verified package waiting, open, beside the file it replaces; removed unless installed.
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

// The AppImage this program runs from (APPIMAGE naming an existing regular file), if any; when
// APPIMAGE is a link, the file it leads to, which is what an update replaces.
std::optional<std::string> running_appimage();

// Removes packages an earlier run left half-downloaded or uninstalled beside `appimage`.
void remove_stale_packages(const std::optional<std::string>& appimage);

// Downloads `update` next to `target`, hashing as it arrives, and keeps it only when its
// minisign signature verifies against `public_key` and it is at most kMaxPackageBytes.
Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events);

// Gives the staged file the target's permission bits, syncs it and renames it over the target in
// one step, then syncs the folder.
std::string install_staged(StagedPackage& package);

}  // namespace tesselyn::updater
