/*
 * Turns an application identifier into a profile path by looking up the local application data
 * folder, then checking and joining the two as text; nothing here creates the folder.
 */
#include "platform/windows/web_view/web_view_data_folder.h"

#include <windows.h>
#include <shlobj.h>  // the known folders' identifiers

#include <algorithm>

#include "platform/windows/system/known_folder.h"

namespace tesselyn::platform::windows {

std::optional<std::wstring> web_view_data_folder_in(std::wstring_view local_app_data, std::string_view identifier) {
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
  };
  // The character test alone would let ".", ".." and an empty identifier through, naming the base
  // folder or its parent.
  if (local_app_data.empty() || identifier.empty() || identifier == "." || identifier == ".." ||
      !std::all_of(identifier.begin(), identifier.end(), plain))
    return std::nullopt;
  std::wstring folder(local_app_data);
  // `back()` needs the non-empty check above; `C:\Data` and `C:\Data\` with `my.app` both give
  // `C:\Data\my.app`.
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  folder.append(identifier.begin(), identifier.end());  // plain ASCII: one wide letter per byte
  return folder;
}

std::optional<std::wstring> web_view_data_folder(std::string_view identifier) {
  const auto local = tesselyn::platform::windows::known_folder(FOLDERID_LocalAppData);
  if (!local) return std::nullopt;
  return web_view_data_folder_in(*local, identifier);
}

}  // namespace tesselyn::platform::windows
