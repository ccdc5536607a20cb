// Where an update package is staged and how it is installed. Linux: the package replaces the
// running AppImage (staged beside it, renamed over it). Windows: the package is an installer,
// staged in this user's temporary folder and run with msiexec. A plain build that cannot update
// itself has no update target. The download itself is platform/updater/package_download.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/backend/files.h"

namespace tesselyn::updater {

// A verified package waiting, open; removed unless installed.
struct StagedPackage {
  platform::TempBeside file;
  std::string target;
  StagedPackage(platform::TempBeside file, std::string target);
  StagedPackage(const StagedPackage&) = delete;
  StagedPackage& operator=(const StagedPackage&) = delete;
  ~StagedPackage();
};

// The manifest key of the packages this build can install ("linux-x86_64").
std::string_view update_platform_key();

// What an update replaces (Linux: the real file of the running AppImage); nothing when this program
// cannot install updates.
std::optional<std::string> update_destination();

// Why there is no update destination, as the page shows it.
std::string no_update_destination_reason();

// A new, empty package file of ours for an update of `target`, open for writing, or the system's
// error text.
Result<platform::TempBeside> create_package_file(const std::string& target);

// How failures name the package file ("the update file beside the program").
std::string_view package_file_words();

// Removes packages an earlier run left half-downloaded or uninstalled for `target`.
void remove_stale_packages(const std::optional<std::string>& target);

// Installs the staged package in one step. Where the install ends this program (Windows),
// `stop_daemon` runs first and blocks until the daemon answered or gave up.
Done install_staged(StagedPackage& package, const std::function<void()>& stop_daemon);

}  // namespace tesselyn::updater
