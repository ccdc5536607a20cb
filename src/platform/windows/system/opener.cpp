/*
 * Hands URIs and paths to the shell's "open" verb. Both entry points convert their UTF-8 text to
 * wide text first and fail if that is impossible; a path must also exist and pass refuse_to_open
 * before shell_open sees it. Failures quote the text the caller gave.
 */
#include "platform/backend/opener.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/system/open_rule.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {
namespace {

Done shell_open(const std::wstring& target, const std::string& shown) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOASYNC keeps the call from returning before the launch is finished, and FLAG_NO_UI suppresses
  // the shell's error boxes, so the returned Failure is the only report.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return {};
  return Failure{"failed to open " + shown + ": " + windows::error_text(GetLastError())};
}

}  // namespace

Done open_uri_with_system(const std::string& uri) {
  auto wide = windows::to_wide(uri);
  if (!wide) return Failure{"failed to open " + uri + ": not valid UTF-8"};
  return shell_open(*wide, uri);
}

Done open_path_with_system(const std::string& path) {
  auto wide = windows::to_wide(path);
  if (!wide) return Failure{"failed to open " + path + ": not valid UTF-8"};
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return Failure{"failed to open " + path + ": " + windows::error_text(GetLastError())};
  if (auto refused = windows::refuse_to_open(*wide, attributes)) return Failure{"failed to open " + path + ": " + *refused};
  return shell_open(*wide, path);
}

}  // namespace tesselyn::platform
