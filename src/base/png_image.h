// Decoding an embedded PNG picture into 8-bit RGBA pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tesselyn {

struct RgbaPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

// Nothing when `png` does not decode.
std::optional<RgbaPixels> decode_png(std::string_view png);

}  // namespace tesselyn
