/*
 * Tells whether the system theme is dark by running the reg tool on one registry value and
 * searching the text it prints, so a query that yields no output counts as dark.
 */
#include "platform/windows/system/theme_probe.h"

#include "platform/backend/console_tool.h"
#include "platform/backend/tray.h"

namespace tesselyn::platform::windows {

bool reg_output_is_dark(const std::optional<std::string>& output) {
  return !output || output->find("0x1") == std::string::npos;
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::tray {

bool probe_dark_theme() {
  return platform::windows::reg_output_is_dark(run_hidden_capture(
      "reg", {"query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", "/v",
              "SystemUsesLightTheme"},
      3));
}

}  // namespace tesselyn::tray
