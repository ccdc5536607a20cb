#include "platform/backend/path_names.h"

#include <windows.h>

#include "platform/windows/system/system_path.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {

PathStyle system_path_style() { return PathStyle::windows; }

// Each name as its folder lists it: a short name finds its entry, whose name is the long one.
// (GetLongPathNameW would do the same, but some of its implementations hand a "\\?\" path back
// unchanged, missing names and all.) Local disks only: the page's checks run on the main thread,
// and a share or a mapped network drive could keep it waiting on a server.
std::optional<std::string> long_path_name(const std::string& path) {
  const auto checked = windows::system_path(std::string_view(path));
  if (!checked || checked->starts_with(L"\\\\")) return std::nullopt;
  const UINT drive = GetDriveTypeW((checked->substr(0, 2) + L'\\').c_str());
  if (drive != DRIVE_FIXED && drive != DRIVE_RAMDISK) return std::nullopt;
  std::wstring long_path = checked->substr(0, 2);
  for (std::size_t begin = 3; begin < checked->size();) {
    std::size_t end = checked->find(L'\\', begin);
    if (end == std::wstring::npos) end = checked->size();
    // The name holds no wildcard: system_path refuses "*", "?", "<", ">" and '"'.
    std::wstring asked = long_path + L'\\' + checked->substr(begin, end - begin);
    if (asked.size() >= MAX_PATH) asked = L"\\\\?\\" + asked;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(asked.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(search);
    long_path += L'\\';
    long_path += found.cFileName;
    begin = end + 1;
  }
  const auto normal = windows::system_path(std::wstring_view(long_path.size() == 2 ? long_path + L'\\' : long_path));
  if (!normal) return std::nullopt;
  return windows::to_utf8(*normal);
}

}  // namespace tesselyn::platform
