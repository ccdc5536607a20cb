// What to tell the user when the toolkit cannot open a display.
#pragma once

#include <string>

namespace tesselyn::platform {

// A plain description from the values of WAYLAND_DISPLAY and DISPLAY (null or empty when unset):
// that there is none to open, or that the named one could not be opened.
std::string display_failure(const char* wayland, const char* x11);

}  // namespace tesselyn::platform
