/*
 * Finds files next to the running executable, waits for output written by another process, and
 * gives each test a scratch folder. The wait sleeps on folder change notifications and has no
 * timeout of its own. Folder names join the process id with a process-wide counter, so folders
 * alive together never share a path.
 */
#include "test_support.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows::test {

std::string beside_test_program(const std::wstring& name) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  path = path.substr(0, path.find_last_of(L'\\') + 1) + name;
  return to_utf8(path);
}

bool wait_for_file(const std::filesystem::path& file) {
  const auto whole = [&] {
    std::error_code ec;
    // On failure file_size returns the largest value, not 0, so without the check of ec a file
    // that vanished after exists would count as whole.
    return std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec;
  };
  const HANDLE changes = FindFirstChangeNotificationW(
      file.parent_path().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (changes == INVALID_HANDLE_VALUE) return false;
  // Armed before the first look, so a change between a look and the wait still wakes it.
  while (!whole()) {
    WaitForSingleObject(changes, INFINITE);
    FindNextChangeNotification(changes);
  }
  FindCloseChangeNotification(changes);
  return true;
}

TempFolder::TempFolder(const std::wstring& suffix) {
  static std::atomic<unsigned> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          (L"tesselyn-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + suffix);
  // Process ids are reused, so an earlier run may have left a folder of this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::utf8() const { return to_utf8(path_.native()); }

}  // namespace tesselyn::platform::windows::test
