// The login item that starts the program hidden in the tray ("--hidden"). Linux: an XDG
// autostart entry for this user. Windows: a value "Tesselyn" under the Run key (for all users
// when permitted, else for this user). The first-run rule and the page's switch are shared
// (system/start_at_login.h).
#pragma once

#include "base/result.h"

namespace tesselyn {

// Failures carry the system's error text.
Done enable_login_item();
Done disable_login_item();

// Whether the login item is there and switched on, or why that cannot be read.
Result<bool> login_item_state();

}  // namespace tesselyn
