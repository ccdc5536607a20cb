// The tray pictures as PNG files: the panel loads icons by name from a folder.
#pragma once

#include <cstdint>
#include <vector>

namespace tesselyn::tray {

// The PNG bytes (40 x 36, 8-bit RGBA, non-interlaced) of the matching icon, made once, then kept.
const std::vector<std::uint8_t>& tray_icon_for(bool dark, bool reachable);

}  // namespace tesselyn::tray
