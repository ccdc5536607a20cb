// Desktop notifications. Linux: the freedesktop notification service on the session bus.
#pragma once

#include <optional>
#include <string>

namespace tesselyn::platform {

// Shows `title` and `body` (plain text) as a notification of `product`. Blocks for at most a few
// seconds: call it off the main thread. Nothing once the system took it, else the reason, which
// begins "notification not shown: ".
std::optional<std::string> show_notification(const std::string& product, const std::string& title,
                                             const std::string& body);

}  // namespace tesselyn::platform
