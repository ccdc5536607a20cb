#include "platform/backend/update_install.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace tesselyn::updater {
namespace {

// The names create_temp_beside gives replacements of `target`, and those of earlier versions.
bool is_package_of(const std::string& name, const std::string& target_name) {
  return name.starts_with("." + target_name + ".tesselyn-") || name.starts_with("." + target_name + ".update-");
}

}  // namespace

std::string_view update_platform_key() { return "linux-x86_64"; }

std::string no_update_destination_reason() {
  return "this program is not running from an AppImage, so it cannot install updates";
}

std::optional<std::string> update_destination() {
  const char* value = std::getenv("APPIMAGE");
  if (!value || !*value) return std::nullopt;
  std::error_code error;
  auto real = std::filesystem::canonical(value, error);
  struct stat st{};
  if (error || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return real.string();
}

void remove_stale_packages(const std::optional<std::string>& appimage) {
  if (!appimage) return;
  const std::filesystem::path target(*appimage);
  const std::string name = target.filename().string();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    struct stat st{};
    const std::string path = entry.path().string();
    // Only our own regular files: a link or someone else's file of that name stays.
    if (is_package_of(entry.path().filename().string(), name) && ::lstat(path.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::getuid())
      ::unlink(path.c_str());
  }
}

Result<platform::TempBeside> create_package_file(const std::string& target) {
  // Beside the target, so the final rename cannot cross file systems; it gets the target's
  // permission bits at once.
  return platform::create_temp_beside(target, platform::replacement_mode(target));
}

std::string_view package_file_words() { return "the update file beside the program"; }

Done install_staged(StagedPackage& package, const std::function<void()>&) {
  if (package.file.path.empty()) return Failure{"the update was already installed"};
  if (auto committed = platform::commit_temp(package.file, package.target); !committed.ok())
    return Failure{"could not replace the program with the update: " + committed.error()};
  return {};
}

}  // namespace tesselyn::updater
