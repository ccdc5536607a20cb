// Desktop notifications. Linux: the freedesktop notification service on the session bus.
#pragma once

#include <string>

#include "base/result.h"

namespace tesselyn::platform {

// Shows `title` and `body` (plain text) as a notification of `product`. Blocks for at most a few
// seconds: call it off the main thread. Done once the system took it; a failure's text begins
// "notification not shown: ".
Done show_notification(const std::string& product, const std::string& title, const std::string& body);

}  // namespace tesselyn::platform
