/*
 * Builds the path of the client library for this build's architecture inside a runtime folder, and
 * loads that library together with the one export the program needs from it.
 */
#include "platform/windows/web_view/webview2_client.h"

namespace tesselyn::platform::windows {
namespace {

// The runtime keeps one client library per processor architecture; a program loads its own.
#if defined(__aarch64__) || defined(_M_ARM64)
constexpr const wchar_t* kArchitecture = L"arm64";
#elif defined(__x86_64__) || defined(_M_X64)
constexpr const wchar_t* kArchitecture = L"x64";
#else
constexpr const wchar_t* kArchitecture = L"x86";
#endif

}  // namespace

std::wstring webview2_client_path(const std::wstring& runtime_folder) {
  std::wstring path = runtime_folder;
  // An empty folder gets no separator, which leaves a relative path and not one from the drive's
  // root.
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + L"EBWebView\\" + kArchitecture + L"\\" + kWebView2ClientFile;
}

std::variant<WebView2Client, LibraryProblem> load_webview2_client(const std::wstring& path) {
  return load_library_with<WebView2Client>(path, [](WebView2Client& client) {
    // Runs once client.library is set. Returning false gives export_missing, and the discarded
    // client unloads the library.
    client.create_environment = find_export<webview2::CreateWebViewEnvironmentInternalFunction>(
        client.library.get(), webview2::kCreateWebViewEnvironmentInternalExport);
    return client.create_environment != nullptr;
  });
}

}  // namespace tesselyn::platform::windows
