// The default window icon the application context carries. Linux: the embedded 128-pixel PNG;
// Windows: the program's own icon resource at the system's icon size.
#pragma once

#include <optional>

#include "platform/backend/png_image.h"

namespace tesselyn::platform {

// Nothing when there is none (a program without the icon, a picture that does not decode).
std::optional<RgbaPixels> default_window_icon();

}  // namespace tesselyn::platform
