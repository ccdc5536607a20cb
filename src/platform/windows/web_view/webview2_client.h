// The installed runtime's own client library, which the loader library would load: found in the
// runtime's version folder (webview2_channels.h) and loaded at run time, so that the program
// starts the runtime without a loader beside it.
#pragma once

#include <string>
#include <variant>

#include "platform/windows/web_view/webview2.h"
#include "platform/windows/web_view/webview2_loader.h"

namespace tesselyn::platform::windows {

inline constexpr const wchar_t* kWebView2ClientFile = L"EmbeddedBrowserWebView.dll";

struct WebView2Client {
  LibraryHandle library;
  webview2::CreateWebViewEnvironmentInternalFunction create_environment = nullptr;
};

// <runtime folder>\EBWebView\<this program's architecture>\EmbeddedBrowserWebView.dll
std::wstring webview2_client_path(const std::wstring& runtime_folder);

std::variant<WebView2Client, LibraryProblem> load_webview2_client(const std::wstring& path);

}  // namespace tesselyn::platform::windows
