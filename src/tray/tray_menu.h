// The tray menu as plain data: which items, in which order, with which texts. The backend
// only turns this list into widgets, so the rules can be tested without a display.
#pragma once

#include <string>
#include <vector>

#include "tray/tray_state.h"

namespace tesselyn::tray {

struct TrayMenuItem {
  std::string id;    // empty for a separator
  std::string text;  // as shown, already made safe for a menu label
  bool enabled = false;

  bool separator() const { return id.empty(); }
  bool operator==(const TrayMenuItem&) const = default;
};

inline constexpr std::size_t max_label_chars = 200;

std::vector<TrayMenuItem> tray_menu_items(const TrayState& state);

// "Tesselyn — running on this computer" or "Tesselyn — not running on this computer".
std::string tray_tooltip(bool reachable);

// Page text made fit for one menu line: control characters become spaces, invalid UTF-8
// becomes U+FFFD, and anything past `max_label_chars` characters is cut with an ellipsis.
std::string menu_label(const std::string& text);

}  // namespace tesselyn::tray
