#include "tray/tray_icons.h"

#include <png.h>

#include <array>
#include <mutex>

#include "app/panic.h"


namespace tesselyn::tray {
namespace {

// 8 columns x 15 rows per letter, strokes 3 pixels thick; curved letters lose their outer corners.
using Glyph = std::array<const char*, 15>;

constexpr Glyph glyph_t = {"########", "########", "########", "..###...", "..###...", "..###...", "..###...",
                           "..###...", "..###...", "..###...", "..###...", "..###...", "..###...", "..###...",
                           "..###..."};
constexpr Glyph glyph_e = {"########", "########", "########", "###.....", "###.....", "###.....", "#######.",
                           "#######.", "#######.", "###.....", "###.....", "###.....", "########", "########",
                           "########"};
constexpr Glyph glyph_s = {".#######", "########", "########", "###.....", "###.....", "###.....", "########",
                           "########", "########", ".....###", ".....###", ".....###", "########", "########",
                           "#######."};
constexpr Glyph glyph_l = {"###.....", "###.....", "###.....", "###.....", "###.....", "###.....", "###.....",
                           "###.....", "###.....", "###.....", "###.....", "###.....", "########", "########",
                           "########"};
constexpr Glyph glyph_y = {"###..###", "###..###", "###..###", "###..###", "###..###", "########", "########",
                           "########", "..###...", "..###...", "..###...", "..###...", "..###...", "..###...",
                           "..###..."};
constexpr Glyph glyph_n = {"###..###", "###..###", "####.###", "####.###", "####.###", "####.###", "########",
                           "########", "########", "###.####", "###.####", "###.####", "###.####", "###..###",
                           "###..###"};

struct Colour {
  std::uint8_t r, g, b;
};

std::string png_bytes(const std::vector<std::uint8_t>& rgba) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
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
  for (int y = 0; y < icon_height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + y * icon_width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<std::uint8_t> tray_icon_pixels(bool dark, bool reachable) {
  static const std::array<const Glyph*, 8> word = {&glyph_t, &glyph_e, &glyph_s, &glyph_s,
                                                   &glyph_e, &glyph_l, &glyph_y, &glyph_n};
  const Colour colour = dark ? Colour{0xF4, 0xF4, 0xF5} : Colour{0x3F, 0x3F, 0x46};
  const std::uint8_t alpha = reachable ? 255 : 115;
  std::vector<std::uint8_t> rgba(icon_width * icon_height * 4, 0);
  for (int letter = 0; letter < 8; ++letter) {
    const int top = letter < 4 ? 1 : 20;
    const int left = 1 + (letter % 4) * 10;
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 8; ++col) {
        if ((*word[letter])[row][col] != '#') continue;
        std::uint8_t* px = &rgba[((top + row) * icon_width + left + col) * 4];
        px[0] = colour.r;
        px[1] = colour.g;
        px[2] = colour.b;
        px[3] = alpha;
      }
  }
  return rgba;
}

const std::vector<std::uint8_t>& tray_icon_for(bool dark, bool reachable) {
  static std::once_flag once;
  static std::array<std::vector<std::uint8_t>, 4> icons;
  std::call_once(once, [] {
    for (int i = 0; i < 4; ++i) {
      std::string png = png_bytes(tray_icon_pixels(i & 2, i & 1));
      if (png.empty()) panic("embedded tray icon decodes");
      icons[i].assign(png.begin(), png.end());
    }
  });
  return icons[(dark ? 2 : 0) + (reachable ? 1 : 0)];
}

std::string tray_icon_name(bool dark, bool reachable) {
  return std::string("tesselyn-tray-") + (dark ? "dark" : "light") + (reachable ? "-running" : "-stopped");
}

}  // namespace tesselyn::tray
