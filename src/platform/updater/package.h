// Downloading, verifying and installing an update package over the running AppImage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/updater/fetch.h"
#include "platform/updater/manifest.h"

namespace tesselyn::updater {

// A verified package waiting beside the file it replaces; removed unless installed.
struct StagedPackage {
  std::string path;
  std::string target;
  StagedPackage(std::string path, std::string target);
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

// The AppImage this program runs from (APPIMAGE naming an existing regular file), if any.
std::optional<std::string> running_appimage();

// Downloads `update` next to `target`, hashing as it arrives, and keeps it only when its
// minisign signature verifies against `public_key`.
Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events);

// Makes the staged file executable and renames it over its target in one step.
std::string install_staged(StagedPackage& package);

}  // namespace tesselyn::updater
