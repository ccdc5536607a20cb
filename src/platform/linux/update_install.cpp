#include "platform/backend/update_install.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend/signature.h"

namespace tesselyn::updater {
namespace {

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The names create_temp_beside gives replacements of `target`, and those of earlier versions.
bool is_package_of(const std::string& name, const std::string& target_name) {
  return name.starts_with("." + target_name + ".tesselyn-") || name.starts_with("." + target_name + ".update-");
}

}  // namespace

StagedPackage::StagedPackage(platform::TempBeside file, std::string target)
    : file(std::move(file)), target(std::move(target)) {}

StagedPackage::~StagedPackage() { platform::discard_temp(file); }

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

Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events) {
  // Staged in the target's own folder, so the final rename cannot cross file systems; it gets the
  // target's permission bits at once.
  std::string error;
  auto file = platform::create_temp_beside(target, platform::replacement_mode(target), error);
  if (!file) return {nullptr, "could not create the update file beside the program: " + error};
  auto package = std::make_unique<StagedPackage>(*file, target);
  const int fd = package->file.fd;

  PackageHasher hasher;
  hasher_init(hasher);
  bool write_failed = false, too_large = false;
  std::uint64_t received = 0;
  FetchSink sink{[&](std::optional<std::uint64_t> length) {
                   if (length && *length > kMaxPackageBytes) too_large = true;
                   else if (events.started) events.started(length);
                 },
                 [&](std::span<const std::uint8_t> chunk) {
                   received += chunk.size();
                   if (too_large || received > kMaxPackageBytes) return !(too_large = true);
                   if (!platform::write_all(fd, chunk)) return !(write_failed = true);
                   hasher_update(hasher, chunk);
                   if (events.progress) events.progress(chunk.size());
                   return true;
                 }};
  auto result = fetch_https(update.url, settings, sink);
  if (too_large)
    return {nullptr, "the update package is larger than " + std::to_string(kMaxPackageBytes) + " bytes"};
  if (write_failed) return {nullptr, errno_text("could not write the update file beside the program")};
  if (!result.error.empty()) return {nullptr, result.error};
  if (events.finished) events.finished();

  if (auto refusal = verify_minisign(hasher_final(hasher), update.signature, public_key))
    return {nullptr, *refusal};
  return {std::move(package), {}};
}

std::string install_staged(StagedPackage& package) {
  if (package.file.path.empty()) return "the update was already installed";
  if (auto error = platform::commit_temp(package.file, package.target))
    return "could not replace the program with the update: " + *error;
  return {};
}

}  // namespace tesselyn::updater
