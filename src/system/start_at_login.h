// Start at login: the login item (platform/backend/start_at_login.h) that starts the program
// hidden in the tray, and the marker that tells whether it is still ours to turn on at first run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/backend/start_at_login.h"

namespace tesselyn {

// {user config folder}/{identifier}/start-at-login-chosen
std::optional<std::filesystem::path> start_at_login_marker_path(const std::string& identifier);

// At every start: turns start at login on once, unless the marker says it was chosen already.
void start_at_login_first_run(const std::string& identifier);

// The page's switch: changes the login item, records that the user chose, answers the state
// read back afterwards.
Result<bool> set_start_at_login(const std::string& identifier, bool enabled);

// Whether the login item is on; false when that cannot be read.
bool start_at_login_enabled();

}  // namespace tesselyn
