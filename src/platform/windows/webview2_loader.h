// The web view's loader library, found beside the program and loaded at run time, so that the
// program starts (and can say what is missing) on a machine without it or without the runtime.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/windows/webview2.h"

namespace tesselyn::platform::windows {

inline constexpr const wchar_t* kWebView2LoaderFile = L"WebView2Loader.dll";

struct LibraryRelease {
  void operator()(HMODULE module) const;
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryRelease>;

struct WebView2Loader {
  LibraryHandle library;
  webview2::CreateEnvironmentWithOptionsFunction create_environment = nullptr;
  webview2::GetAvailableBrowserVersionStringFunction available_browser_version = nullptr;
};

enum class LoaderProblem {
  library_missing,  // no loader at that path, or not a library this process can load
  export_missing,   // a library without the loader's functions
};

// Loads the library at exactly `path` (no search of other folders, which another program could
// have planted a library of the same name in).
std::variant<WebView2Loader, LoaderProblem> load_webview2_loader(const std::wstring& path);

// The loader's path beside the running program.
std::wstring webview2_loader_beside_program();

// The installed runtime's version, or nothing when there is no runtime to use.
std::optional<std::wstring> installed_runtime_version(const WebView2Loader& loader);

}  // namespace tesselyn::platform::windows
