#pragma once

#include <string>

namespace tesselyn::platform {

// The page side of the bridge, with the per-run secret baked in. Injected only into the top
// frame of the app's own page, at document start.
std::string bridge_script(const std::string& key);

}  // namespace tesselyn::platform
