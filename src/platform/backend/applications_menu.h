// The applications-menu entry of an AppImage build (Linux only; Windows builds are never
// AppImages: false, false, a refusal, nothing).
#pragma once

#include <string>

#include "base/result.h"

namespace tesselyn {

// Whether the program runs from an AppImage file.
bool installed_as_appimage();

// Whether the entry exists and starts this AppImage.
bool appimage_in_applications_menu();

// Adds or removes the entry: "added to the applications menu" or "removed from the applications
// menu", else the reason.
Result<std::string> set_appimage_in_applications_menu(bool enabled);

// At every start, off the main thread: rewrites the entry when it points at an AppImage file
// that no longer exists.
void refresh_applications_menu_entry();

}  // namespace tesselyn
