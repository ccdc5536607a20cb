/*
 * Asks the gsettings tool for the desktop's colour scheme and reads its answer as dark or light,
 * with the reading kept apart from the call.
 */
#include "platform/linux/theme_probe.h"

#include "base/utf8_text.h"
#include "platform/backend/console_tool.h"
#include "platform/backend/tray.h"

namespace tesselyn::tray {

bool theme_is_dark(const std::optional<std::string>& output) {
  if (!output) return true;
  // The output ends in a line feed, which would hide the closing quote from the check below.
  std::string value = trim_white_space(*output);
  // gsettings prints the enumeration value in single quotes.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
  return value != "prefer-light" && value != "default";
}

bool probe_dark_theme() {
  return theme_is_dark(run_hidden_capture("gsettings", {"get", "org.gnome.desktop.interface", "color-scheme"}, 3));
}

}  // namespace tesselyn::tray
