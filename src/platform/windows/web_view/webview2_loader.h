// The web view's loader library, found beside the program and loaded at run time, so that the
// program starts (and can say what is missing) on a machine without it or without the runtime.
// A packager may add it; the installer does not carry it (see webview2_runtime.h for the rest of
// the search).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {

inline constexpr const wchar_t* kWebView2LoaderFile = L"WebView2Loader.dll";

struct LibraryRelease {
  void operator()(HMODULE module) const;
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryRelease>;

// Why a library of the web view could not be used.
enum class LibraryProblem {
  absent,          // no file at that path
  not_loadable,    // a file, but not a library this process can load
  export_missing,  // a library without the functions looked for
};

// Loads the library at exactly `path` (no search of other folders, which another program could
// have planted a library of the same name in); its own dependencies come from its folder and the
// system's.
std::variant<LibraryHandle, LibraryProblem> load_library_at(const std::wstring& path);

// An export of `module` as the function type it is documented with; null when it has none.
template <typename Function>
Function find_export(HMODULE module, const char* name) {
  // GetProcAddress gives a generic function pointer; the export's type is cast back.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loads the library at `path` (load_library_at) into the `library` of a new `Library`, then
// `find_exports` fills in its functions: false when one is missing.
template <typename Library, typename FindExports>
std::variant<Library, LibraryProblem> load_library_with(const std::wstring& path, FindExports find_exports) {
  auto loaded = load_library_at(path);
  if (auto* problem = std::get_if<LibraryProblem>(&loaded)) return *problem;
  Library library;
  library.library = std::move(std::get<LibraryHandle>(loaded));
  if (!find_exports(library)) return LibraryProblem::export_missing;
  return library;
}

struct WebView2Loader {
  LibraryHandle library;
  webview2::CreateEnvironmentWithOptionsFunction create_environment = nullptr;
  webview2::GetAvailableBrowserVersionStringFunction available_browser_version = nullptr;
};

std::variant<WebView2Loader, LibraryProblem> load_webview2_loader(const std::wstring& path);

// The loader's path beside the running program.
std::wstring webview2_loader_beside_program();

// The installed runtime's version, or nothing when there is no runtime to use.
std::optional<std::wstring> installed_runtime_version(const WebView2Loader& loader);

}  // namespace tesselyn::platform::windows
