/*
 * Finds one PNG among the icon files and decodes it; without it, returns nullopt.
 */
#include "platform/backend/window_icon.h"

#include "platform/assets.h"

namespace tesselyn::platform {

std::optional<RgbaPixels> default_window_icon() {
  auto png = asset_bytes(icon_files(), "/128x128.png");
  if (!png) return std::nullopt;
  return decode_png(*png);
}

}  // namespace tesselyn::platform
