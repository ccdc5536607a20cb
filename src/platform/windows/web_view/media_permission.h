// The web view's permission requests: the application's own page may use the microphone, nothing
// else is granted (the rule of capture_permission.h, as on Linux). Every request gets an answer,
// so the runtime never shows a prompt of its own.
#pragma once

#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {

// Adds the handler to `view`, before its first navigation; false (with the HRESULT in `failure`)
// when the view would not take it: the caller must not navigate then.
bool answer_permission_requests(webview2::ICoreWebView2* view, HRESULT& failure);

}  // namespace tesselyn::platform::windows
