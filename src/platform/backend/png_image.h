// Decoding an embedded PNG picture (the window's icon) into 8-bit RGBA pixels. Linux: libpng;
// Windows: the Windows Imaging Component.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tesselyn {

struct RgbaPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, alpha not premultiplied
};

// Nothing when `png` is not a whole PNG picture. Pictures without alpha come out opaque.
std::optional<RgbaPixels> decode_png(std::string_view png);

}  // namespace tesselyn
