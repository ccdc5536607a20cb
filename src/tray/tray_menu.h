// The tray menu as plain data: which items, in which order, with which texts. The backend
// only turns this list into widgets, so the rules can be tested without a display.
#pragma once

#include <string>
#include <vector>

#include "platform/backend/tray.h"
#include "tray/tray_state.h"

namespace tesselyn::tray {

inline constexpr std::size_t max_label_chars = 200;

std::vector<TrayMenuItem> tray_menu_items(const TrayState& state);

// "Tesselyn — running on this computer" or "Tesselyn — not running on this computer".
std::string tray_tooltip(DaemonState daemon);

// Page text made fit for one menu line: control characters become spaces, invalid UTF-8
// becomes U+FFFD, and anything past `max_label_chars` characters is cut with an ellipsis.
std::string menu_label(const std::string& text);

}  // namespace tesselyn::tray
