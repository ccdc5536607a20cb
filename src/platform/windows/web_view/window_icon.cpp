/*
 * Converts between Windows icons and plain RGBA pixels, in both directions. Reading goes from a
 * module's resource to an icon handle, then to its colour bitmap, with the mask standing in when
 * no pixel has alpha; writing builds a colour bitmap and a mask and joins them into an icon.
 * Windows keeps blue first, so both directions swap red and blue. Temporary bitmaps are held by an
 * owner that deletes them on every way out.
 */
#include "platform/windows/web_view/window_icon.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend/window_icon.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {
namespace {

// Sole owner of a bitmap handle. Copying is barred because two owners would delete the same handle
// twice; a null handle is allowed and is not deleted.
class Bitmap {
 public:
  explicit Bitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  ~Bitmap() {
    if (bitmap_) DeleteObject(bitmap_);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  HBITMAP get() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
};

BITMAPINFO top_down_32_bits(IconSize size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.width;
  // A negative height asks for rows from the top down; a positive one would give the image upside
  // down. At 32 bits a pixel the rows need no padding, so the buffers are exactly width * height *
  // 4 bytes.
  info.bmiHeader.biHeight = -size.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// `bitmap` as a top-down 32-bit image of `size` (blue, green, red, alpha a pixel).
std::optional<std::vector<std::uint8_t>> read_bitmap(HBITMAP bitmap, IconSize size) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return std::nullopt;
  BITMAPINFO info = top_down_32_bits(size);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines <= 0) return std::nullopt;
  return pixels;
}

}  // namespace

IconSize icon_size(int metric_width, int metric_height) {
  return {metric_width > 0 ? metric_width : 32, metric_height > 0 ? metric_height : 32};
}

std::variant<RgbaPixels, std::string> icon_pixels(HICON icon, IconSize size) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return "the icon says nothing of itself: " + error_text(GetLastError());
  // GetIconInfo hands out copies of both bitmaps that the caller must delete, so they get owners
  // before the first check that can return.
  const Bitmap colour(info.hbmColor), mask(info.hbmMask);
  if (!colour.get()) return std::string("monochrome icons are not supported");
  auto pixels = read_bitmap(colour.get(), size);
  if (!pixels) return std::string("the icon's colour bitmap cannot be read");
  // Alpha is the fourth byte of a pixel, at offsets 3, 7, 11 and so on. One value other than zero
  // is enough to trust the channel and leave the mask unread.
  bool any_alpha = false;
  for (std::size_t i = 3; i < pixels->size() && !any_alpha; i += 4) any_alpha = (*pixels)[i] != 0;
  // A bitmap without alpha shows where its mask lets it: opaque where the mask is black.
  if (!any_alpha) {
    const auto masked = mask.get() ? read_bitmap(mask.get(), size) : std::nullopt;
    if (!masked) return std::string("the icon's mask cannot be read");
    // The mask is read as 32-bit pixels too, so both buffers share offsets, and its blue byte
    // alone tells black (0, opaque) from white (transparent).
    for (std::size_t i = 0; i < pixels->size(); i += 4) (*pixels)[i + 3] = (*masked)[i] == 0 ? 255 : 0;
  }
  for (std::size_t i = 0; i < pixels->size(); i += 4) std::swap((*pixels)[i], (*pixels)[i + 2]);
  return RgbaPixels{size.width, size.height, std::move(*pixels)};
}

std::variant<RgbaPixels, std::string> module_icon(HMODULE module, int resource, IconSize size) {
  if (!module) return std::string("no module handle");
  HICON icon = static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(resource), IMAGE_ICON, size.width, size.height, LR_DEFAULTCOLOR));
  if (!icon) return "no icon " + std::to_string(resource) + ": " + error_text(GetLastError());
  // The pixels are copied out before the icon is destroyed, so the result does not depend on the
  // handle.
  auto pixels = icon_pixels(icon, size);
  DestroyIcon(icon);
  return pixels;
}

OwnedIcon icon_from_pixels(const RgbaPixels& pixels) {
  const IconSize size{pixels.width, pixels.height};
  // Guards the loops below, which index by width and height alone: a 32 by 32 image must bring
  // exactly 4096 bytes.
  if (size.width <= 0 || size.height <= 0 ||
      pixels.rgba.size() != static_cast<std::size_t>(size.width) * size.height * 4)
    return nullptr;
  BITMAPINFO info = top_down_32_bits(size);
  void* bits = nullptr;
  const Bitmap colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!colour.get() || !bits) return nullptr;
  // This memory belongs to the bitmap section and is valid only while `colour` lives.
  auto* bgra = static_cast<std::uint8_t*>(bits);
  // The mask (1 where fully transparent) for whatever draws icons without their alpha.
  const int mask_row = (size.width + 15) / 16 * 2;
  // CreateBitmap expects rows padded to 16 bits: a width of 16 takes 2 bytes a row, a width of 17
  // takes 4.
  std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>(mask_row) * size.height, 0);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * size.width + x) * 4;
      bgra[at] = pixels.rgba[at + 2];
      bgra[at + 1] = pixels.rgba[at + 1];
      bgra[at + 2] = pixels.rgba[at];
      bgra[at + 3] = pixels.rgba[at + 3];
      // The leftmost pixel is the highest bit: x = 10 falls in byte 1 of its row, as 0x80 >> 2 =
      // 0x20.
      if (pixels.rgba[at + 3] == 0) mask_bits[static_cast<std::size_t>(y) * mask_row + x / 8] |= 0x80 >> (x % 8);
    }
  const Bitmap mask(CreateBitmap(size.width, size.height, 1, 1, mask_bits.data()));
  if (!mask.get()) return nullptr;
  ICONINFO icon{TRUE, 0, 0, mask.get(), colour.get()};
  // The system copies both bitmaps into the icon, so their owners may delete them on return. A
  // failure gives a null handle and thus an empty result.
  return OwnedIcon(CreateIconIndirect(&icon));
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::platform {

// Any failure means no icon, silently: the window then shows the system's default.
std::optional<RgbaPixels> default_window_icon() {
  const auto size = windows::icon_size(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  auto pixels = windows::module_icon(GetModuleHandleW(nullptr), windows::kProgramIcon, size);
  if (auto* found = std::get_if<RgbaPixels>(&pixels)) return std::move(*found);
  return std::nullopt;
}

}  // namespace tesselyn::platform
