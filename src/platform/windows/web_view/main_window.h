// The window "main" on Windows: a top-level window with the program's icon, and the web view that
// fills it once the runtime has made it (asynchronously, in completion handlers).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "config/app_context.h"
#include "platform/app.h"
#include "platform/windows/com/com_ref.h"
#include "platform/windows/web_view/webview2.h"
#include "platform/windows/web_view/webview2_runtime.h"
#include "platform/windows/web_view/window_icon.h"

namespace tesselyn::platform::windows {

// NativeApp::view: the window and, once made, its web view. A completion handler that comes after
// the window has gone finds this gone too and touches nothing.
struct WebViewHost {
  HWND window = nullptr;
  OwnedIcon icon;  // the window's, for as long as the window may show it
  ComRef<webview2::ICoreWebView2Environment> environment;
  ComRef<webview2::ICoreWebView2Controller> controller;
  ComRef<webview2::ICoreWebView2> view;
};

// Where the web view comes from: the runtime's environment creation and the profile folder.
struct WebViewSource {
  CreateEnvironment create_environment;
  std::wstring user_data_folder;
};

// Makes the window from `config` and starts making its web view, which then loads
// tesselyn://localhost/{config.url}. False when the window itself could not be made; a web view
// that cannot be made leaves an empty window and a line in the log.
bool create_main_window(App& app, const config::WindowConfig& config, const WebViewSource& source);

// Starts making the web view inside `host`'s window (web_view_creation.cpp).
void start_web_view(App& app, const std::shared_ptr<WebViewHost>& host, const WebViewSource& source,
                    const std::wstring& page);

}  // namespace tesselyn::platform::windows
