// The four tray icons: TESSELYN in two rows of blocky letters, one colour on transparency,
// drawn in code (40 x 36, 8-bit RGBA).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesselyn::tray {

inline constexpr int icon_width = 40;
inline constexpr int icon_height = 36;

// Row-major RGBA, icon_width * icon_height * 4 bytes; transparent pixels are 0,0,0,0.
std::vector<std::uint8_t> tray_icon_pixels(bool dark, bool reachable);

// File name (without ".png") under which the icon is handed to the panel.
std::string tray_icon_name(bool dark, bool reachable);

}  // namespace tesselyn::tray
