#include "tray/theme.h"

#include <chrono>
#include <thread>

#include "agent/utf8_text.h"
#include "lib/console_tool.h"
#include "tray/tray_icon.h"
#include "tray/tray_shared.h"

namespace tesselyn::tray {

bool theme_is_dark(const std::optional<std::string>& output) {
  if (!output) return true;
  std::string value = agent::trim_white_space(*output);
  // gsettings prints the enumeration value in single quotes.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
  return value != "prefer-light" && value != "default";
}

bool probe_dark_theme() {
  return theme_is_dark(run_hidden_capture("gsettings", {"get", "org.gnome.desktop.interface", "color-scheme"}, 3));
}

void watch_system_theme(platform::App& app) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const bool dark = probe_dark_theme();
    auto shared = platform::try_state<TrayShared>(app);
    if (!shared) return;
    if (exchange_dark(*shared, dark) == dark) continue;
    const bool reachable = last_reachable(*shared);
    // GTK belongs to the main thread; the picture is swapped there.
    platform::run_on_main(app, [&app, dark, reachable] {
      if (auto icon = main_tray(app)) set_tray_picture(*icon, dark, reachable);
    });
  }
}

}  // namespace tesselyn::tray
