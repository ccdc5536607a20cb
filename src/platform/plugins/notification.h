// Desktop notifications for the page, and the page's own Notification interface replaced by calls
// of these commands:
//   is_permission_granted -> true; request_permission -> "granted"
//   notify {options: {title, body?}} -> null once the service took it
#pragma once

#include <string>

#include "platform/app.h"

namespace tesselyn::platform {

// The replacement of the page's Notification interface, run before the page's own scripts.
extern const char* const kNotificationScript;

void register_notification_plugin(App& app);

}  // namespace tesselyn::platform
