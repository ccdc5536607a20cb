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

TempFolder::TempFolder(const std::wstring& suffix) {
  static std::atomic<unsigned> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          (L"tesselyn-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + suffix);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::utf8() const { return to_utf8(path_.native()); }

}  // namespace tesselyn::platform::windows::test
