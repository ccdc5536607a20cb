/*
 * Writes a package to a temporary file beside the program, hashing the chunks on the way, and
 * renames it over the program in a separate step. StagedPackage owns the file: its destructor
 * unlinks whatever path it still holds, so a failed download or signature check cleans up by
 * returning. install_staged empties the path after the rename, which disarms the destructor and
 * makes a second install an error.
 */
#include "platform/updater/package.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/updater/minisign.h"

namespace tesselyn::updater {
namespace {

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // One write may take fewer bytes than offered, so the span shrinks by what was taken and the
    // loop goes on. A call interrupted by a signal is repeated with the same bytes.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

StagedPackage::StagedPackage(std::string path, std::string target) : path(std::move(path)), target(std::move(target)) {}

StagedPackage::~StagedPackage() {
  if (!path.empty()) ::unlink(path.c_str());
}

std::optional<std::string> running_appimage() {
  const char* value = std::getenv("APPIMAGE");
  if (!value || !*value) return std::nullopt;
  struct stat st{};
  if (::stat(value, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::string(value);
}

Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events) {
  // Staged in the target's own folder, so the final rename cannot cross file systems.
  auto folder = std::filesystem::path(target).parent_path();
  std::string pattern = (folder / ("." + std::filesystem::path(target).filename().string() + ".update-XXXXXX")).string();
  // mkstemp replaces the six X in place, so `pattern` holds the real path afterwards.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return {nullptr, errno_text("could not create the update file beside the program")};
  auto package = std::make_unique<StagedPackage>(pattern, target);

  PackageHasher hasher;
  hasher_init(hasher);
  bool write_failed = false;
  FetchSink sink{events.started, [&](std::span<const std::uint8_t> chunk) {
                   // The assignment makes the expression false, which stops the transfer, and the
                   // flag remembers why.
                   if (!write_all(fd, chunk)) return !(write_failed = true);
                   hasher_update(hasher, chunk);
                   if (events.progress) events.progress(chunk.size());
                   return true;
                 }};
  auto result = fetch_https(update.url, settings, sink);
  // Closed before the results are looked at, so the failure returns below do not leak the
  // descriptor. A failed close counts as a failed write.
  bool closed = ::close(fd) == 0;
  if (write_failed || !closed) return {nullptr, "could not write the update file beside the program"};
  if (!result.error.empty()) return {nullptr, result.error};
  if (events.finished) events.finished();

  if (auto refusal = verify_minisign(hasher_final(hasher), update.signature, public_key))
    return {nullptr, *refusal};
  return {std::move(package), {}};
}

std::string install_staged(StagedPackage& package) {
  if (package.path.empty()) return "the update was already installed";
  // mkstemp creates files without execute permission, so the renamed program could not start
  // without this.
  if (::chmod(package.path.c_str(), 0755) != 0) return errno_text("could not make the update executable");
  if (::rename(package.path.c_str(), package.target.c_str()) != 0)
    return errno_text("could not replace the program with the update");
  package.path.clear();
  return {};
}

}  // namespace tesselyn::updater
