// The login item that starts the program hidden in the tray ("--hidden"). Linux: an XDG
// autostart entry for this user. Windows: a value "Tesselyn" under the Run key (for all users
// when permitted, else for this user). The first-run rule and the page's switch are shared
// (system/start_at_login.h).
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace tesselyn {

// Failures answer the system's error text.
std::optional<std::string> enable_login_item();
std::optional<std::string> disable_login_item();

// Whether the login item is there and switched on, or why that cannot be read.
std::variant<bool, std::string> login_item_state();

}  // namespace tesselyn
