// The loopback policy every request of the daemon's link and of the page's fetch goes through
// before WinHTTP connects: plain http to 127.0.0.1 only, to a listener of this user.
#pragma once

#include <string>

#include "platform/windows/network/winhttp_call.h"

namespace tesselyn::platform::windows {

// The refusal's text, or empty when the request may go.
std::string loopback_refusal(const std::string& url);

// A request with the loopback policy's settings (http only, no redirects).
CallRequest loopback_request(const std::string& method, const std::string& url);

}  // namespace tesselyn::platform::windows
