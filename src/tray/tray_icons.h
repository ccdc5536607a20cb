// The four tray icons: TESSELYN in two rows of blocky letters, one colour on transparency,
// drawn in code (icon_width x icon_height, 8-bit RGBA).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/tray.h"

namespace tesselyn::tray {

// Row-major RGBA, icon_width * icon_height * 4 bytes; transparent pixels are 0,0,0,0.
std::vector<std::uint8_t> tray_icon_pixels(TrayLook look);

// File name (without ".png") under which the icon is handed to the panel.
std::string tray_icon_name(TrayLook look);

// All four, by look_index, as the backend receives them.
TrayPictures tray_pictures();

}  // namespace tesselyn::tray
