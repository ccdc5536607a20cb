/*
 * Words the error for a display that cannot be opened, treating an empty value like an unset one.
 */
#include "platform/linux/display_failure.h"

namespace tesselyn::platform {

namespace {
bool is_set(const char* value) { return value != nullptr && *value != '\0'; }
}  // namespace

std::string display_failure(const char* wayland, const char* x11) {
  if (!is_set(wayland) && !is_set(x11))
    return "there is no display to open (neither WAYLAND_DISPLAY nor DISPLAY is set): "
           "start Tesselyn inside a desktop session";
  // With "wayland-0" and ":0" both set, both are named, Wayland first; otherwise just the one that
  // is set.
  std::string name = "\"" + std::string(is_set(wayland) ? wayland : x11) + "\"";
  if (is_set(wayland) && is_set(x11)) name += " or \"" + std::string(x11) + "\"";
  return "the display " + name + " could not be opened: it has gone away or refuses the connection";
}

}  // namespace tesselyn::platform
