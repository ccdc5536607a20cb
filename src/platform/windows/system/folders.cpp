/*
 * Works out where the user's folders and the program's own folder are. Paths reported by the
 * system or the environment go through system_path before they are used. A lookup that fails
 * yields nullopt, or an empty string once it reaches BaseFolders, so a caller must be ready for an
 * empty field. Nothing is cached: each call asks the system again.
 */
#include "platform/backend/folders.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/backend/environment.h"
#include "platform/windows/system/known_folder.h"
#include "platform/windows/system/system_path.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {

std::optional<std::wstring> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  // With KF_FLAG_DONT_VERIFY the path comes back without a check that the folder exists, so a
  // caller may still have to create it.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  std::optional<std::wstring> folder;
  if (SUCCEEDED(result) && path) folder = system_path(std::wstring_view(path));
  // The system allocates the string and leaves freeing it to the caller even when the call fails;
  // CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::platform {
namespace {

std::string utf8_or_empty(const std::optional<std::wstring>& folder) {
  return folder ? windows::to_utf8(*folder) : std::string();
}

std::string known(const KNOWNFOLDERID& id) { return utf8_or_empty(windows::known_folder(id)); }

}  // namespace

std::optional<std::filesystem::path> profile_folder() {
  // USERPROFILE itself, as the daemon finds it; a value that is not an absolute path ("C:x",
  // relative, a device) would put our files wherever the current folder happens to be.
  const auto value = environment_variable("USERPROFILE");
  if (!value || value->empty()) return std::nullopt;
  const auto path = windows::system_path(std::string_view(*value));
  if (!path) return std::nullopt;
  return std::filesystem::path(*path);
}

std::optional<std::filesystem::path> user_config_folder() {
  const auto folder = windows::known_folder(FOLDERID_RoamingAppData);
  if (!folder) return std::nullopt;
  return std::filesystem::path(*folder);
}

BaseFolders system_base_folders(const std::string& identifier) {
  BaseFolders f;
  const auto profile = profile_folder();
  // The known folder stands in only when USERPROFILE is unset, empty or refused by system_path.
  f.home = profile ? windows::to_utf8(profile->native()) : known(FOLDERID_Profile);
  f.config = known(FOLDERID_RoamingAppData);
  f.data = f.config;
  f.cache = known(FOLDERID_LocalAppData);
  // No per-session runtime folder and no per-user program folder on this system.
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // On success the length excludes the terminator, so at most 260 here; a larger value is the size
  // needed and the buffer holds no path, so temp keeps its default.
  if (length > 0 && length <= MAX_PATH) f.temp = utf8_or_empty(windows::system_path(std::wstring_view(temp, length)));
  f.resource = resource_folder();
  f.identifier = identifier;
  f.audio = known(FOLDERID_Music);
  f.document = known(FOLDERID_Documents);
  f.download = known(FOLDERID_Downloads);
  f.picture = known(FOLDERID_Pictures);
  f.public_share = known(FOLDERID_Public);
  f.video = known(FOLDERID_Videos);
  f.desktop = known(FOLDERID_Desktop);
  f.templates = known(FOLDERID_Templates);
  return f;
}

std::optional<std::filesystem::path> program_file() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A truncated name is reported as the full buffer size, so only a smaller length proves the
    // whole path fitted. The buffer doubles from 260 through 520 and 1040 up to 33280, where the
    // limit below ends the search.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
  const auto checked = windows::system_path(std::wstring_view(path));
  if (!checked) return std::nullopt;
  return std::filesystem::path(*checked);
}

std::string resource_folder() {
  const auto program = program_file();
  return program ? windows::to_utf8(program->parent_path().native()) : std::string();
}

}  // namespace tesselyn::platform
