// Downloading and verifying an update package on Windows: staged in this user's temporary folder
// (the program's own folder is the installer's to change), open so that nobody writes to it
// while it is verified.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/backend/signature.h"
#include "platform/backend/update_install.h"
#include "platform/windows/msi_install.h"
#include "platform/windows/wide_text.h"

namespace tesselyn::updater {
namespace {

// Loops because _write may take fewer bytes than it is given. The 1 MiB cap keeps each count
// within the int it returns: 2.5 MiB goes out as 1, 1 and 0.5 MiB if every write is complete.
bool write_whole(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const int written = _write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 20)));
    // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// A new file of ours for the package; others may read it but not write or remove it while open.
std::optional<platform::TempBeside> create_package_file(std::string& error) {
  const auto folder = staging_folder();
  if (folder.empty()) {
    error = "this user has no temporary folder";
    return std::nullopt;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const auto path = folder / (std::wstring(kStagedPrefix) + std::to_wstring(random()) + L".msi");
    int fd = -1;
    // _O_EXCL makes a taken name fail with EEXIST, which alone leads to another try. _O_BINARY
    // stops newline translation, which would make the file differ from the hashed bytes.
    // _O_NOINHERIT keeps the descriptor out of child processes.
    const errno_t result = _wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                                     _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (result == 0) return platform::TempBeside{fd, platform::utf8_from_wide(path.wstring())};
    if (result != EEXIST) {
      error = std::strerror(result);
      return std::nullopt;
    }
  }
  error = "no free name for the update file";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> update_destination() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A path that does not fit is cut off and the returned length equals the buffer size, so only
    // a smaller length is a whole path. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < path.size()) {
      path.resize(length);
      return platform::utf8_from_wide(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string no_update_destination_reason() { return "the program cannot tell where it runs from, so it cannot install updates"; }

StagedPackage::StagedPackage(platform::TempBeside file, std::string target)
    : file(std::move(file)), target(std::move(target)) {}

// Closes before deleting, since the open descriptor does not share delete access. An fd of -1 or
// an empty path means that part was already given up, as run_installer does once the installer has
// started.
StagedPackage::~StagedPackage() {
  if (file.fd >= 0) _close(file.fd);
  if (!file.path.empty()) DeleteFileW(platform::wide_from_utf8(file.path).c_str());
}

void remove_stale_packages(const std::optional<std::string>& target) {
  // The target only decides whether to clean up at all; the folder searched does not depend on it.
  if (!target) return;
  const auto folder = staging_folder();
  if (folder.empty()) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::wstring name = entry.path().filename().wstring();
    // Only regular files of our naming; one still in use (an install running) stays.
    if (name.starts_with(kStagedPrefix) && name.ends_with(L".msi") && entry.is_regular_file(error) &&
        !entry.is_symlink(error))
      DeleteFileW(entry.path().c_str());
  }
}

Staging stage_package(const Update& update, const std::string& public_key, const std::string& target,
                      const FetchSettings& settings, const DownloadEvents& events) {
  std::string error;
  auto file = create_package_file(error);
  if (!file) return {nullptr, "could not create the update file: " + error};
  // From here the package owns the descriptor and the file, so each early return below closes and
  // deletes the partial download.
  auto package = std::make_unique<StagedPackage>(*file, target);
  const int fd = package->file.fd;

  PackageHasher hasher;
  hasher_init(hasher);
  bool write_failed = false, too_large = false;
  std::uint64_t received = 0;
  // An oversized announced length only sets the flag here, as this callback returns nothing; the
  // first chunk then stops the transfer before anything is written.
  FetchSink sink{[&](std::optional<std::uint64_t> length) {
                   if (length && *length > kMaxPackageBytes) too_large = true;
                   else if (events.started) events.started(length);
                 },
                 [&](std::span<const std::uint8_t> chunk) {
                   // Counts before writing, so the limit also holds when no length was announced
                   // or it was wrong. Exactly kMaxPackageBytes still passes. The negated
                   // assignments set the flag and return false, which ends the fetch.
                   received += chunk.size();
                   if (too_large || received > kMaxPackageBytes) return !(too_large = true);
                   if (!write_whole(fd, chunk)) return !(write_failed = true);
                   hasher_update(hasher, chunk);
                   if (events.progress) events.progress(chunk.size());
                   return true;
                 }};
  auto result = fetch_https(update.url, settings, sink);
  // The flags are checked before result.error, because a sink that returns false makes fetch_https
  // report only that the download was stopped.
  if (too_large) return {nullptr, "the update package is larger than " + std::to_string(kMaxPackageBytes) + " bytes"};
  if (write_failed) return {nullptr, std::string("could not write the update file: ") + std::strerror(errno)};
  if (!result.error.empty()) return {nullptr, result.error};
  if (_commit(fd) != 0) return {nullptr, std::string("could not write the update file: ") + std::strerror(errno)};
  if (events.finished) events.finished();

  // The digest comes from the chunks as they were received, without reading the file again. A
  // refusal drops the package and with it the file.
  if (auto refusal = verify_minisign(hasher_final(hasher), update.signature, public_key)) return {nullptr, *refusal};
  return {std::move(package), {}};
}

}  // namespace tesselyn::updater
