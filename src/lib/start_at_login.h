// Start at login: an XDG autostart entry for the current user that starts the program hidden
// in the tray, and the marker that tells whether it is still ours to turn on at first run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace tesselyn {

// $XDG_CONFIG_HOME (absolute) or $HOME/.config; none without either.
std::optional<std::filesystem::path> user_config_home();

// {config home}/autostart/Tesselyn.desktop
std::optional<std::filesystem::path> autostart_entry_path();

// {config home}/{identifier}/start-at-login-chosen
std::optional<std::filesystem::path> start_at_login_marker_path(const std::string& identifier);

// The autostart entry that starts `program` with "--hidden"; none when the path cannot be
// written into an entry.
std::optional<std::string> autostart_entry_text(const std::string& program);

// The login item itself. Failures answer the system's error text.
std::optional<std::string> enable_start_at_login();
std::optional<std::string> disable_start_at_login();
std::variant<bool, std::string> start_at_login_state();

// At every start: turns start at login on once, unless the marker says it was chosen already.
void start_at_login_first_run(const std::string& identifier);

// The page's switch: changes the login item, records that the user chose, answers the state
// read back afterwards.
std::variant<bool, std::string> set_start_at_login(const std::string& identifier, bool enabled);

// Whether the login item is on; false when that cannot be read.
bool start_at_login_enabled();

}  // namespace tesselyn
