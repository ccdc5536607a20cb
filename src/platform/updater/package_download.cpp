/*
 * Streams a package into a file made by the backend and hands it over once the digest's signature
 * verifies. stage_package only binds the HTTPS fetch; stage_package_from does the work with
 * whatever fetch it is given. The sink's two callbacks share `refusal`, which both stops the
 * transfer and keeps the reason. The local pointer owns the file until the last line, so each
 * failure return discards it.
 */
#include "platform/updater/package_download.h"

#include <cerrno>
#include <cstring>

#include "platform/backend/update_install.h"
#include "platform/updater/minisign.h"

namespace tesselyn::updater {
namespace {

// Reads errno, so call it right after the failed write or sync, before another call can change it.
std::string write_failure() {
  return "could not write " + std::string(package_file_words()) + ": " + std::strerror(errno);
}

std::string too_large() {
  return "the update package is larger than " + std::to_string(kMaxPackageBytes) + " bytes";
}

}  // namespace

StagedPackage::StagedPackage(platform::TempBeside file, std::string target)
    : file(std::move(file)), target(std::move(target)) {}

StagedPackage::~StagedPackage() { platform::discard_temp(file); }

Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events) {
  auto fetch = [&](const std::string& url, const FetchSink& sink) { return fetch_https(url, settings, sink); };
  return stage_package_from(fetch, update, public_key, target, events);
}

Staging stage_package_from(const PackageFetch& fetch, const Update& update, const std::string& public_key,
                           const std::string& target, const DownloadEvents& events) {
  auto file = create_package_file(target);
  if (!file.ok()) return {nullptr, "could not create " + std::string(package_file_words()) + ": " + file.error()};
  auto package = std::make_unique<StagedPackage>(*file, target);
  const int fd = package->file.fd;

  PackageHasher hasher;
  hasher_init(hasher);
  // Why we stopped the transfer ourselves, in words taken when it happened (errno is the write's).
  std::optional<std::string> refusal;
  // Counted here because the announced length may be absent or wrong.
  std::uint64_t received = 0;
  FetchSink sink{[&](std::optional<std::uint64_t> length) {
                   // Refused at the first chunk: the transfer can only be stopped from there.
                   if (length && *length > kMaxPackageBytes) refusal = too_large();
                   else if (events.started) events.started(length);
                 },
                 [&](std::span<const std::uint8_t> chunk) {
                   if (refusal) return false;
                   // Added before the write, so the chunk that crosses the limit is not written:
                   // 1073741824 bytes in total pass, one more is refused.
                   received += chunk.size();
                   if (received > kMaxPackageBytes) refusal = too_large();
                   else if (!platform::write_all(fd, chunk)) refusal = write_failure();
                   if (refusal) return false;
                   hasher_update(hasher, chunk);
                   if (events.progress) events.progress(chunk.size());
                   return true;
                 }};
  auto result = fetch(update.url, sink);
  // Comes before the fetch's own error, which for a transfer stopped by the sink would say just
  // that it was stopped. It also catches an excessive announced length when no chunk followed.
  if (refusal) return {nullptr, *refusal};
  if (!result.error.empty()) return {nullptr, result.error};
  // Synced before `finished`, which promises that the whole package is on the disk.
  if (!platform::sync_file(fd)) return {nullptr, write_failure()};
  if (events.finished) events.finished();

  if (auto bad = verify_minisign(hasher_final(hasher), update.signature, public_key)) return {nullptr, *bad};
  return {std::move(package), {}};
}

}  // namespace tesselyn::updater
