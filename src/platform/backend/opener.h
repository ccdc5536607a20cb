// Handing an address or a path to the system's default application, without a shell. The
// opener plugin has checked the scopes already.
#pragma once

#include <string>

#include "base/result.h"

namespace tesselyn::platform {

// Fails with "failed to open {address}: {the system's reason}".
Done open_uri_with_system(const std::string& uri);
Done open_path_with_system(const std::string& path);

}  // namespace tesselyn::platform
