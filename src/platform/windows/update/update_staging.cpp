// Where an update package is staged on Windows: this user's temporary folder (the program's own
// folder is the installer's to change), open so that nobody writes to it while it is verified.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "base/utf8_path.h"
#include "platform/backend/folders.h"
#include "platform/backend/update_install.h"
#include "platform/windows/system/wide_text.h"
#include "platform/windows/update/msi_install.h"

namespace tesselyn::updater {

// A new file of ours for the package; others may read it but not write or remove it while open.
Result<platform::TempBeside> create_package_file(const std::string&) {
  const auto folder = platform::windows::staging_folder();
  if (folder.empty()) return Failure{"this user has no temporary folder"};
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const auto path =
        folder / (std::wstring(platform::windows::kStagedPrefix) + std::to_wstring(random()) + L".msi");
    int fd = -1;
    const errno_t result = _wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                                     _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (result == 0) return platform::TempBeside{fd, platform::windows::to_utf8(path.wstring())};
    if (result != EEXIST) return Failure{std::strerror(result)};
  }
  return Failure{"no free name for the update file"};
}

std::string_view package_file_words() { return "the update file"; }

std::string_view update_platform_key() { return "windows-x86_64"; }

std::optional<std::string> update_destination() {
  const auto program = platform::program_file();
  if (!program) return std::nullopt;
  return utf8_of(*program);
}

std::string no_update_destination_reason() { return "the program cannot tell where it runs from, so it cannot install updates"; }

void remove_stale_packages(const std::optional<std::string>& target) {
  if (!target) return;
  const auto folder = platform::windows::staging_folder();
  if (folder.empty()) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::wstring name = entry.path().filename().wstring();
    // Only regular files of our naming; one still in use (an install running) stays.
    if (name.starts_with(platform::windows::kStagedPrefix) && name.ends_with(L".msi") &&
        entry.is_regular_file(error) && !entry.is_symlink(error))
      DeleteFileW(entry.path().c_str());
  }
}

}  // namespace tesselyn::updater
