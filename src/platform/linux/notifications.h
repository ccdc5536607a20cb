// Notifications over the freedesktop notification service on the session bus.
#pragma once

#include <string>

namespace tesselyn::platform {

// The body as the service shows it: plain text, never markup.
std::string notification_body(const std::string& text);

}  // namespace tesselyn::platform
