/*
 * Encodes raw RGBA pixels as a PNG in memory, with libpng's write callback appending to the
 * returned string.
 */
#include "platform/linux/tray_icon_png.h"

#include <png.h>

#include "platform/backend/tray.h"

namespace tesselyn::tray {

std::string tray_png(const std::vector<std::uint8_t>& rgba) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in any call below ends in
  // this branch and the partial output is dropped.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, icon_width, icon_height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed without padding at 4 bytes a pixel, so rgba must hold icon_width * icon_height
  // * 4 bytes.
  for (int y = 0; y < icon_height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + y * icon_width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace tesselyn::tray
