// How the console-tool runner finds a tool on Linux: in the absolute folders of PATH.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/console_tool.h"

namespace tesselyn {

// The folders of a PATH value that may be searched: absolute ones only, in order. Empty and
// relative entries would name the current folder, where a planted tool must never be found.
std::vector<std::string> absolute_path_folders(const char* path_value);

// Where a bare tool name resolves: the first executable regular file of that name in the
// searchable PATH folders. A name with a slash is returned unchanged.
std::optional<std::string> resolve_tool(const std::string& program);

}  // namespace tesselyn
