/*
 * Checks the tray icon from its pixels to its PNG form. tray_icon_pixels draws a look as RGBA
 * bytes, tray_png encodes them, and decode reads the result back through libpng, so the encoder is
 * judged by an independent reader. The other tests work on the raw pixels, names and picture
 * table: letters stay inside a grid of two rows of four cells, and look_index finds the picture
 * that belongs to a look.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <set>

#include "platform/linux/tray_icon_png.h"
#include "tray/tray_icons.h"

using namespace tesselyn::tray;

namespace {

struct Decoded {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  std::vector<std::uint8_t> rgba;
};

// Uses EXPECT because the ASSERT macros need a function that returns void. The header bytes are
// read without a length check, so the input must be a whole PNG.
Decoded decode(const std::vector<std::uint8_t>& bytes) {
  Decoded out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  // The simplified reader hides the header's own fields; read them from IHDR directly.
  out.width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
  // IHDR data starts at byte 16, after the 8-byte signature and the chunk's length and type.
  // Numbers are big-endian, so a height of 36 is stored as 0, 0, 0, 36. Bytes 26 and 27 are
  // compression and filter, hence the jump to 28 for interlace.
  out.height = (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
  out.depth = bytes[24];
  out.colour = bytes[25];
  out.interlace = bytes[28];
  image.format = PNG_FORMAT_RGBA;
  // The size depends on image.format, so the format has to be set first.
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr));
  return out;
}

TEST(TrayIcons, FourVariantsShareThePixelsAndDifferInColourAndAlpha) {
  struct Variant {
    TrayLook look;
    std::uint8_t r, g, b, a;
  };
  const Variant variants[] = {{{TrayTheme::light, DaemonState::stopped}, 0x3F, 0x3F, 0x46, 115},
                              {{TrayTheme::light, DaemonState::running}, 0x3F, 0x3F, 0x46, 255},
                              {{TrayTheme::dark, DaemonState::stopped}, 0xF4, 0xF4, 0xF5, 115},
                              {{TrayTheme::dark, DaemonState::running}, 0xF4, 0xF4, 0xF5, 255}};
  std::vector<bool> reference;
  for (const auto& v : variants) {
    const std::string bytes = tray_png(tray_icon_pixels(v.look));
    Decoded png = decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(png.width, 40u);
    EXPECT_EQ(png.height, 36u);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.colour, PNG_COLOR_TYPE_RGBA);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    EXPECT_EQ(png.rgba, tray_icon_pixels(v.look));
    // One flag per pixel, true where alpha is not zero; this is the shape without its colour.
    std::vector<bool> mask;
    for (std::size_t i = 0; i < png.rgba.size(); i += 4) {
      const std::uint8_t* p = &png.rgba[i];
      bool ink = p[3] != 0;
      mask.push_back(ink);
      // Ink has one exact colour and alpha, with no softened edges. Clear pixels must be black as
      // well, so no stray colour hides under zero alpha.
      if (ink) EXPECT_TRUE(p[0] == v.r && p[1] == v.g && p[2] == v.b && p[3] == v.a) << "pixel " << i / 4;
      else EXPECT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0) << "pixel " << i / 4;
    }
    // Filled by the first variant only: a mask has 40 * 36 = 1440 entries, so reference is not
    // empty afterwards.
    if (reference.empty()) reference = mask;
    EXPECT_EQ(mask, reference);
  }
}

TEST(TrayIcons, GlyphsStayInTheirCells) {
  auto px = tray_icon_pixels({TrayTheme::light, DaemonState::running});
  // Four bytes per pixel with alpha last: at width 40, x 3 and y 2 give (2 * 40 + 3) * 4 + 3 =
  // 335.
  auto ink = [&](int x, int y) { return px[(y * icon_width + x) * 4 + 3] != 0; };
  // Two bands of 15 rows; rows 0, 16 to 19 and 35 stay clear.
  const std::set<int> rows_allowed = [] {
    std::set<int> rows;
    for (int y = 1; y <= 15; ++y) rows.insert(y);
    for (int y = 20; y <= 34; ++y) rows.insert(y);
    return rows;
  }();
  int inked = 0;
  for (int y = 0; y < icon_height; ++y)
    for (int x = 0; x < icon_width; ++x) {
      if (!ink(x, y)) continue;
      ++inked;
      EXPECT_TRUE(rows_allowed.count(y)) << x << "," << y;
      // Cells are 10 pixels apart and the first and last column of each is a gap, so x 18 is
      // allowed and x 19 and 20 are not.
      EXPECT_TRUE(x % 10 >= 1 && x % 10 <= 8) << x << "," << y;
    }
  EXPECT_GT(inked, 400);
  // Every letter cell carries ink, and the first letter (T) has its full top bar.
  for (int cell = 0; cell < 8; ++cell) {
    // Cell 5 is the second in the lower row: top is 20 and left is 1 + 1 * 10 = 11, so it covers
    // columns 11 to 18 and rows 20 to 34.
    int top = cell < 4 ? 1 : 20, left = 1 + (cell % 4) * 10, count = 0;
    for (int y = top; y < top + 15; ++y)
      for (int x = left; x < left + 8; ++x) count += ink(x, y);
    // A cell has 8 * 15 = 120 pixels, so a letter must fill more than a quarter of it.
    EXPECT_GT(count, 30) << "cell " << cell;
  }
  for (int x = 1; x <= 8; ++x) EXPECT_TRUE(ink(x, 1) && ink(x, 3));
}

TEST(TrayIcons, NamesAreDistinctPerVariant) {
  std::set<std::string> names;
  for (TrayTheme theme : {TrayTheme::light, TrayTheme::dark})
    for (DaemonState daemon : {DaemonState::stopped, DaemonState::running})
      names.insert(tray_icon_name({theme, daemon}));
  // A set drops duplicates, so two looks sharing a name would give fewer than four.
  EXPECT_EQ(names.size(), 4u);
}

TEST(TrayIcons, EachPictureSitsAtItsLooksPlace) {
  const TrayPictures pictures = tray_pictures();
  for (TrayTheme theme : {TrayTheme::light, TrayTheme::dark})
    for (DaemonState daemon : {DaemonState::stopped, DaemonState::running}) {
      const TrayLook look{theme, daemon};
      EXPECT_EQ(pictures[look_index(look)].name, tray_icon_name(look));
      EXPECT_EQ(pictures[look_index(look)].rgba, tray_icon_pixels(look));
    }
}

}  // namespace
