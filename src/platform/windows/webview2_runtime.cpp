/*
 * Checks whether a web view runtime can be used and names the first thing that is missing. The
 * registry is asked first, and one usable version under either key is enough; only then is the
 * loader beside the program loaded and asked for a version itself.
 */
#include "platform/windows/webview2_runtime.h"

#include <variant>

#include "platform/windows/webview2_loader.h"

namespace tesselyn::platform::windows {

bool usable_runtime_version(std::wstring_view version) {
  bool above_zero = false, digit_seen = false;
  for (wchar_t c : version) {
    if (c == L'.') {
      if (!digit_seen) return false;  // an empty part
      digit_seen = false;
    } else if (c >= L'0' && c <= L'9') {
      digit_seen = true;
      if (c != L'0') above_zero = true;
    } else {
      return false;
    }
  }
  return digit_seen && above_zero;
}

std::optional<std::wstring> registered_runtime_version(HKEY root, const wchar_t* subkey) {
  wchar_t value[128];
  // The size is in bytes, not characters. A text too long for the buffer makes the call fail and
  // so counts as no version.
  DWORD size = sizeof value;
  // Text values only (REG_SZ): a value of another type says nothing about an installation.
  if (RegGetValueW(root, subkey, L"pv", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return std::nullopt;
  return std::wstring(value);
}

std::optional<std::string> web_view_runtime_problem() {
  bool registered = false;
  for (auto [root, key] : {std::pair{HKEY_LOCAL_MACHINE, kRuntimeMachineKey}, std::pair{HKEY_CURRENT_USER, kRuntimeUserKey}})
    if (auto version = registered_runtime_version(root, key); version && usable_runtime_version(*version))
      registered = true;
  if (!registered) return "the WebView2 runtime is not installed";
  auto loaded = load_webview2_loader(webview2_loader_beside_program());
  if (std::holds_alternative<LoaderProblem>(loaded))
    return std::get<LoaderProblem>(loaded) == LoaderProblem::library_missing
               ? "WebView2Loader.dll is missing beside the program"
               : "WebView2Loader.dll beside the program is not the web view's loader";
  // A registry entry alone does not settle it: the loader must find the runtime too.
  if (!installed_runtime_version(std::get<WebView2Loader>(loaded))) return "the WebView2 runtime is not installed";
  return std::nullopt;
}

}  // namespace tesselyn::platform::windows
