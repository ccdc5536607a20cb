// The default window icon: the program's icon group at the size the system gives large icons,
// read back as pixels (a bitmap without alpha takes it from the icon's mask), in steps that tests
// run on icons of their own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/backend/png_image.h"

namespace tesselyn::platform::windows {

// The program's icon group (resources/tesselyn.rc), the number the system takes by default.
inline constexpr int kProgramIcon = 32512;

struct IconSize {
  int width = 0;
  int height = 0;
};

// The system metrics of a large icon; 0 or less stands for 32.
IconSize icon_size(int metric_width, int metric_height);

// The pixels of `icon` at `size`, as red, green, blue, alpha, rows top down; a monochrome icon is
// refused. Does not take the icon over.
std::variant<RgbaPixels, std::string> icon_pixels(HICON icon, IconSize size);

// Icon `resource` of `module` loaded at `size`, as pixels; the reason when there is none.
std::variant<RgbaPixels, std::string> module_icon(HMODULE module, int resource, IconSize size);

struct IconDestroyer {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using OwnedIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

// An icon made from RGBA pixels (the window's); empty when it cannot be made.
OwnedIcon icon_from_pixels(const RgbaPixels& pixels);

}  // namespace tesselyn::platform::windows
