// Whether the desktop uses a dark theme, asked of the desktop's settings tool, and the
// watcher that swaps the tray icon when the answer changes.
#pragma once

#include <optional>
#include <string>

#include "platform/app.h"

namespace tesselyn::tray {

// Reading of `gsettings get org.gnome.desktop.interface color-scheme`: "prefer-light" and
// "default" are light; "prefer-dark", no answer or anything else counts as dark.
bool theme_is_dark(const std::optional<std::string>& color_scheme_output);

// Asks the tool (at most about 3 s); a failed probe counts as dark.
bool probe_dark_theme();

// Every 30 s: probe, store the answer in the tray's shared state and swap the icon when it
// changed. Runs until the process ends, or returns when there is no tray.
void watch_system_theme(platform::App& app);

}  // namespace tesselyn::tray
