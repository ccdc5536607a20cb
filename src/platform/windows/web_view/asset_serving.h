// The application's page inside the Windows web view: tesselyn://localhost/... answered from the
// embedded assets. The scheme itself is registered with the environment (webview2_options.h);
// this adds, per web view, the request filter and the handler that answers it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/app.h"
#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {

// Adds the filter for "tesselyn://localhost/*" (every frame and worker where the runtime can
// say so) and the handler that answers each request with `serve_asset`; before the view's first
// navigation. The handler answers every request the view hands it: an address that is not an
// asset of ours gets "not found", never the network. False when the view refused either.
bool serve_app_assets(App& app, webview2::ICoreWebView2* view, webview2::ICoreWebView2Environment* environment);

// The decoded asset path of an address of the application's page ("tesselyn://localhost/a%20b.js?x"
// gives "/a b.js"); nothing for any other scheme, host, port or user, for a bad percent-encoding,
// and for a path with a "." or ".." segment.
std::optional<std::string> app_asset_path(std::string_view uri);

}  // namespace tesselyn::platform::windows
