// What the web view of the window "main" may show: the application's page in the top frame,
// the few addresses a frame may show, and never a second window. Refused addresses and new
// pages are reported through `NavigationEvents`.
#pragma once

#include <functional>
#include <string>

#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {

struct NavigationEvents {
  // An address the top frame or a new window was refused (the window passes it on to
  // `refuse_navigation`).
  std::function<void(const std::string& uri)> refused;
  // A new document has replaced the old one in the top frame (the window calls `begin_new_page`).
  std::function<void()> new_page;
  // The application's page, shown again when the top frame committed anything else (about:blank
  // asks no navigation rule); empty: nothing is shown again.
  std::wstring app_page;
};

// Adds the handlers to `view`, before its first navigation; false (with the HRESULT in `failure`)
// when the view would not take one of them: the caller must not navigate then.
bool limit_navigation(webview2::ICoreWebView2* view, NavigationEvents events, HRESULT& failure);

}  // namespace tesselyn::platform::windows
