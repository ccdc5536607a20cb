// PNG pictures through libpng's simplified reader, which gives straight (not premultiplied) alpha.
#include "platform/backend/png_image.h"

#include <png.h>

namespace tesselyn {

std::optional<RgbaPixels> decode_png(std::string_view png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  // Pictures without alpha come out opaque.
  image.format = PNG_FORMAT_RGBA;
  RgbaPixels out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace tesselyn
