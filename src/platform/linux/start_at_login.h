// The login item on Linux: an XDG autostart entry for the current user.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/backend/start_at_login.h"

namespace tesselyn {

// {user config folder}/autostart/Tesselyn.desktop
std::optional<std::filesystem::path> autostart_entry_path();

// The autostart entry that starts `program` with "--hidden"; none when the path cannot be
// written into an entry.
std::optional<std::string> autostart_entry_text(const std::string& program);

}  // namespace tesselyn
