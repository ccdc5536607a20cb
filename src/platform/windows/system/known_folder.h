// The user's folders as the system names them (Documents, local application data, ...).
#pragma once

#include <windows.h>
#include <knownfolders.h>

#include <optional>
#include <string>

namespace tesselyn::platform::windows {

// The folder, without a trailing separator; nothing when this system has none for this user.
std::optional<std::wstring> known_folder(const KNOWNFOLDERID& id);

}  // namespace tesselyn::platform::windows
