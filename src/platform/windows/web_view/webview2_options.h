// The options the environment is created with: the application's scheme, registered with an
// authority ("tesselyn://localhost") and as secure, so that the page's origin behaves as an https
// site's; its requests are answered by the window (never by the network, which an http host
// name could reach when a request slips past the filter).
#pragma once

#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {

// The oldest runtime that knows custom schemes; older ones would ignore the registration.
inline constexpr const wchar_t* kTargetRuntimeVersion = L"110.0.1587.40";
inline constexpr const wchar_t* kSchemeName = L"tesselyn";
inline constexpr const wchar_t* kPageOrigin = L"tesselyn://localhost";

// A new options object (one reference, the caller's) that also answers for the scheme
// registrations (ICoreWebView2EnvironmentOptions4).
webview2::ICoreWebView2EnvironmentOptions* make_environment_options();

}  // namespace tesselyn::platform::windows
