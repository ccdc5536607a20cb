/*
 * Decides from a path's text and its attributes alone whether it may be opened, without touching
 * the disk. The tests run from prefix to link to folder to file name, and the first that matches
 * settles the answer.
 */
#include "platform/windows/system/open_rule.h"

#include <string_view>

namespace tesselyn::platform::windows {

std::optional<std::string> refuse_to_open(const std::wstring& path, DWORD attributes) {
  const std::wstring_view view(path);
  // Device and raw namespaces reach past the file system's own rules.
  if (view.starts_with(L"\\\\?\\") || view.starts_with(L"\\\\.\\") || view.starts_with(L"//?/") ||
      view.starts_with(L"//./"))
    return "a device path is not opened";
  // Tested before the folder bit because a junction or folder link carries both attributes and
  // would otherwise pass as a folder.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "a link is not opened";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  const auto slash = view.find_last_of(L"\\/");
  const std::wstring_view name = slash == std::wstring_view::npos ? view : view.substr(slash + 1);
  // Ordinal and case-blind, so "third_party_notices.txt" matches too, whatever the user's locale.
  if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), kNoticesFile, -1, TRUE) == CSTR_EQUAL)
    return std::nullopt;
  return "only folders and the notices file are opened";
}

}  // namespace tesselyn::platform::windows
