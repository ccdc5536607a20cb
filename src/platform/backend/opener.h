// Handing an address or a path to the system's default application, without a shell. The
// opener plugin has checked the scopes already.
#pragma once

#include <optional>
#include <string>

namespace tesselyn::platform {

// Nothing on success, else "failed to open {address}: {the system's reason}".
std::optional<std::string> open_uri_with_system(const std::string& uri);
std::optional<std::string> open_path_with_system(const std::string& path);

}  // namespace tesselyn::platform
