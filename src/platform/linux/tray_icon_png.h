// The tray pictures as PNG files: the panel loads icons by name from a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesselyn::tray {

// The PNG bytes (icon_width x icon_height, 8-bit RGBA, non-interlaced) of a tray picture's
// pixels; empty when libpng fails.
std::string tray_png(const std::vector<std::uint8_t>& rgba);

}  // namespace tesselyn::tray
