// The desktop's theme on Linux, asked of GNOME's settings.
#pragma once

#include <optional>
#include <string>

namespace tesselyn::tray {

// Reading of `gsettings get org.gnome.desktop.interface color-scheme`: "prefer-light" and
// "default" are light; "prefer-dark", no answer or anything else counts as dark.
bool theme_is_dark(const std::optional<std::string>& color_scheme_output);

}  // namespace tesselyn::tray
