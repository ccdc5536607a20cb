// The default window icon: the system's icon size (0 or less stands for 32), the program's icon
// group loaded at that size and read back as red, green, blue, alpha; a bitmap without alpha takes
// it from the mask, a monochrome icon is refused, and whatever fails means no icon.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/assets.h"
#include "platform/backend/png_image.h"
#include "platform/backend/window_icon.h"
#include "platform/windows/web_view/window_icon.h"

namespace tesselyn::platform::windows {
namespace {

RgbaPixels pixels_of(const std::variant<RgbaPixels, std::string>& result) {
  if (const auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  const auto* pixels = std::get_if<RgbaPixels>(&result);
  return pixels ? *pixels : RgbaPixels{};
}

std::string error_of(const std::variant<RgbaPixels, std::string>& result) {
  const auto* error = std::get_if<std::string>(&result);
  return error ? *error : "(pixels)";
}

// An icon of a 32-bit colour bitmap (blue, green, red, alpha a pixel, rows top down) and a mask
// (a bit a pixel, 1 where the icon is see-through).
OwnedIcon made_icon(int size, const std::vector<std::uint8_t>& bgra, const std::vector<std::uint8_t>& mask_rows) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  memcpy(bits, bgra.data(), bgra.size());
  HBITMAP mask = CreateBitmap(size, size, 1, 1, mask_rows.data());
  ICONINFO parts{TRUE, 0, 0, mask, colour};
  OwnedIcon icon(CreateIconIndirect(&parts));
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

TEST(WindowIcon, TheSystemsSizeWithThirtyTwoForNothing) {
  struct Case {
    int width, height, expected_width, expected_height;
  } cases[] = {{48, 48, 48, 48}, {0, 0, 32, 32}, {-1, 40, 32, 40}, {24, -7, 24, 32}};
  for (const auto& c : cases) {
    const IconSize size = icon_size(c.width, c.height);
    EXPECT_EQ(size.width, c.expected_width) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.expected_height) << c.width << "x" << c.height;
  }
}

// The 32-pixel picture of the group is the embedded 32x32.png: read back at that size it must be
// the same pixels, in the same order of channels.
TEST(WindowIcon, TheProgramsIconReadsBackAsItsPicture) {
  const auto png = platform::asset_bytes(platform::icon_files(), "/32x32.png");
  ASSERT_TRUE(png);
  const auto picture = decode_png(*png);
  ASSERT_TRUE(picture);
  const RgbaPixels read = pixels_of(module_icon(GetModuleHandleW(nullptr), kProgramIcon, {32, 32}));
  ASSERT_EQ(read.width, 32);
  ASSERT_EQ(read.rgba.size(), picture->rgba.size());
  int opaque = 0, clear = 0;
  for (std::size_t i = 0; i < read.rgba.size(); i += 4) {
    ASSERT_EQ(read.rgba[i + 3], picture->rgba[i + 3]) << "alpha of pixel " << i / 4;
    if (picture->rgba[i + 3] == 0) ++clear;
    if (picture->rgba[i + 3] != 255) continue;
    ++opaque;
    for (std::size_t c = 0; c < 3; ++c) ASSERT_EQ(read.rgba[i + c], picture->rgba[i + c]) << "pixel " << i / 4;
  }
  EXPECT_GT(opaque, 0);
  EXPECT_GT(clear, 0);
}

TEST(WindowIcon, TheDefaultIsTheProgramsIconAtTheSystemsSize) {
  const IconSize size = icon_size(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  const auto icon = platform::default_window_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, size.width);
  EXPECT_EQ(icon->height, size.height);
  EXPECT_EQ(icon->rgba, pixels_of(module_icon(GetModuleHandleW(nullptr), kProgramIcon, size)).rgba);
}

TEST(WindowIcon, WhatIsMissingIsSaid) {
  EXPECT_EQ(error_of(module_icon(nullptr, kProgramIcon, {32, 32})), "no module handle");
  EXPECT_EQ(error_of(module_icon(GetModuleHandleW(nullptr), 4321, {32, 32})).rfind("no icon 4321: ", 0), 0u);
}

TEST(WindowIcon, AMonochromeIconIsRefused) {
  std::vector<BYTE> and_bits(32 * 32 / 8, 0x00), xor_bits(32 * 32 / 8, 0xF0);
  OwnedIcon icon(CreateIcon(nullptr, 32, 32, 1, 1, and_bits.data(), xor_bits.data()));
  ASSERT_TRUE(icon);
  EXPECT_EQ(error_of(icon_pixels(icon.get(), {32, 32})), "monochrome icons are not supported");
}

// A colour bitmap whose every alpha is 0 shows where its mask is black; one with any alpha keeps
// its own, whatever the mask says.
TEST(WindowIcon, AlphaComesFromTheMaskOnlyWhenTheBitmapHasNone) {
  constexpr int size = 16;
  std::vector<std::uint8_t> bgra;
  for (int i = 0; i < size * size; ++i) bgra.insert(bgra.end(), {10, 20, 30, 0});
  // The mask: the left half black (shown), the right half white (see-through); rows of 2 bytes.
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < size; ++y) mask.insert(mask.end(), {0x00, 0xFF});
  const RgbaPixels masked = pixels_of(icon_pixels(made_icon(size, bgra, mask).get(), {size, size}));
  ASSERT_EQ(masked.rgba.size(), std::size_t(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = &masked.rgba[(y * size + x) * 4];
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{30, 20, 10, x < 8 ? 255 : 0}))
          << x << "," << y;
    }

  bgra[3] = 77;  // one pixel with alpha of its own
  const RgbaPixels own = pixels_of(icon_pixels(made_icon(size, bgra, mask).get(), {size, size}));
  ASSERT_EQ(own.rgba.size(), std::size_t(size * size * 4));
  EXPECT_EQ(own.rgba[3], 77);
  EXPECT_EQ(own.rgba[7], 0) << "a pixel the mask shows keeps its alpha of 0";
  EXPECT_EQ(own.rgba[0], 30) << "red first";
}

TEST(WindowIcon, AnIconMadeFromPixelsReadsBackAsThem) {
  const RgbaPixels pixels{2, 2, {200, 10, 20, 255, 0, 0, 0, 0, 30, 40, 250, 128, 90, 160, 60, 255}};
  const OwnedIcon icon = icon_from_pixels(pixels);
  ASSERT_TRUE(icon);
  EXPECT_EQ(pixels_of(icon_pixels(icon.get(), {2, 2})).rgba, pixels.rgba);
  EXPECT_FALSE(icon_from_pixels(RgbaPixels{2, 2, {1, 2, 3}})) << "too few bytes";
}

}  // namespace
}  // namespace tesselyn::platform::windows
