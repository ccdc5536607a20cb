// How this system reads paths, and what only its file system can say about one.
#pragma once

#include <optional>
#include <string>

namespace tesselyn::platform {

enum class PathStyle { posix, windows };

// The rules this system's paths follow.
PathStyle system_path_style();

// An existing path (absolute and normal by this system's rules) with every short (8.3) name in
// it replaced by the long name the file system stores. Nothing when the path does not exist, is
// not on a local disk (asking a server could take long), or the system cannot say (a system
// without short names never can).
std::optional<std::string> long_path_name(const std::string& path);

}  // namespace tesselyn::platform
