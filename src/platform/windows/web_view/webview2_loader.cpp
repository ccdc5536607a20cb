/*
 * Loads libraries from an explicit path and reports why one could not be used. The loader library
 * goes through load_library_with, which calls load_library_at and then the lambda that finds its
 * exports. The handle stays in the same struct as the function pointers, because they are valid
 * only while the library is loaded.
 */
#include "platform/windows/web_view/webview2_loader.h"

#include <objbase.h>

namespace tesselyn::platform::windows {

void LibraryRelease::operator()(HMODULE module) const {
  if (module) FreeLibrary(module);
}

std::variant<LibraryHandle, LibraryProblem> load_library_at(const std::wstring& path) {
  // Checked first so that a missing file is told apart from one that fails to load.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return LibraryProblem::absent;
  // This flag needs an absolute path; Windows leaves its behaviour undefined for a relative one.
  LibraryHandle library(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!library) return LibraryProblem::not_loadable;
  return library;
}

std::variant<WebView2Loader, LibraryProblem> load_webview2_loader(const std::wstring& path) {
  return load_library_with<WebView2Loader>(path, [](WebView2Loader& loader) {
    loader.create_environment = find_export<webview2::CreateEnvironmentWithOptionsFunction>(
        loader.library.get(), webview2::kCreateEnvironmentWithOptionsExport);
    loader.available_browser_version = find_export<webview2::GetAvailableBrowserVersionStringFunction>(
        loader.library.get(), webview2::kGetAvailableBrowserVersionStringExport);
    return loader.create_environment && loader.available_browser_version;
  });
}

std::wstring webview2_loader_beside_program() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return kWebView2LoaderFile;
    // A path that was cut off returns the full buffer size, so only a smaller length is a complete
    // path.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // a longer path than the buffer: try again with more room
  }
  const auto slash = path.find_last_of(L"\\/");
  path.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return path + kWebView2LoaderFile;
}

std::optional<std::wstring> installed_runtime_version(const WebView2Loader& loader) {
  LPWSTR version = nullptr;
  const HRESULT result = loader.available_browser_version(nullptr, &version);
  std::optional<std::wstring> found;
  if (SUCCEEDED(result) && version && *version) found = version;
  // The string belongs to the caller and is freed on failure too, after the copy above is made.
  if (version) CoTaskMemFree(version);
  return found;
}

}  // namespace tesselyn::platform::windows
