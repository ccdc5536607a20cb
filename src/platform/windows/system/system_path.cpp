#include "platform/windows/system/system_path.h"

#include <windows.h>

#include "base/windows_path.h"
#include "platform/windows/system/handle.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {

std::optional<std::wstring> system_path(std::wstring_view path) {
  const std::string utf8 = to_utf8(path);
  // An unpaired surrogate comes back as U+FFFD, which would name another file.
  const auto same = to_wide(utf8);
  if (!same || *same != path) return std::nullopt;
  return system_path(std::string_view(utf8));
}

std::optional<std::wstring> system_path(std::string_view utf8) {
  const auto normal = normal_windows_path(utf8);
  if (!normal) return std::nullopt;
  return to_wide(*normal);
}

std::optional<std::wstring> system_path(const std::filesystem::path& path) {
  return system_path(std::wstring_view(path.native()));
}

std::optional<std::wstring> final_path(std::wstring_view path) {
  const auto checked = system_path(path);
  if (!checked) return std::nullopt;
  // No access asked for: a file another program holds open still answers.
  Handle file(CreateFileW(checked->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length);
  }
  return system_path(std::wstring_view(name));  // drops the "\\?\" the system puts before it
}

}  // namespace tesselyn::platform::windows
