#include "platform/backend/path_names.h"

namespace tesselyn::platform {

PathStyle system_path_style() { return PathStyle::posix; }

// Names here have no second, short spelling.
std::optional<std::string> long_path_name(const std::string&) { return std::nullopt; }

}  // namespace tesselyn::platform
