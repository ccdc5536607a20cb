#include "platform/windows/update/msi_install.h"

#include <windows.h>

#include <io.h>

namespace tesselyn::platform::windows {

std::filesystem::path system_msiexec() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::filesystem::path(std::wstring(folder, length)) / L"msiexec.exe";
}

std::wstring msiexec_command_line(const std::filesystem::path& msiexec, const std::filesystem::path& package) {
  // Windows paths hold no quotation marks and a file's path never ends in a backslash, so plain
  // quotes keep spaces and every other letter as they are.
  return L"\"" + msiexec.wstring() + L"\" /i \"" + package.wstring() + L"\" /passive";
}

Done run_installer(updater::StagedPackage& package, const InstallerSteps& steps) {
  if (package.file.path.empty()) return Failure{"the update was already installed"};
  if (steps.msiexec.empty()) return Failure{"the system's installer (msiexec) was not found"};
  // The installer opens the package for reading only while no one may write to it: our handle,
  // which can, is closed first.
  if (package.file.fd >= 0) {
    _close(package.file.fd);
    package.file.fd = -1;
  }
  const std::filesystem::path path = std::filesystem::u8path(package.file.path);
  if (steps.stop_daemon) steps.stop_daemon();

  std::wstring command = msiexec_command_line(steps.msiexec, path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Detached, without a console, inheriting no handle of ours: it outlives us.
  if (!CreateProcessW(steps.msiexec.c_str(), command.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup,
                      &process))
    return Failure{"could not start the installer: system error " + std::to_string(GetLastError())};
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The package belongs to the installer now; the next start removes it.
  package.file.path.clear();
  if (steps.quit) steps.quit();
  return {};
}

std::filesystem::path staging_folder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  return std::filesystem::path(std::wstring(folder, length));
}

}  // namespace tesselyn::platform::windows
