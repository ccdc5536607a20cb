// The embedded web application, served to the web view as tesselyn://localhost/... .
//
// Linux registers the scheme with the web view's context; Windows registers it as a custom
// scheme of the environment (with an authority, treated as secure) and answers through a
// resource-request filter. Either way a request for host "localhost" is answered with
// `serve_asset(app_context(app).assets, decoded path, csp)` (assets.h): status 200 with its
// Content-Type and, when it has one, its Content-Security-Policy header, both visible to fetch();
// anything else, or no asset, is "not found".
#pragma once

#include <string_view>

#include "platform/app.h"

namespace tesselyn::platform {

inline constexpr std::string_view kAppScheme = "tesselyn";
inline constexpr std::string_view kAppPageOrigin = "tesselyn://localhost/";

// Registers the scheme; main thread, before `create_windows`.
void install_asset_scheme(App& app);

}  // namespace tesselyn::platform
