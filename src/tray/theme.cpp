#include "tray/theme.h"

#include <chrono>
#include <thread>

#include "tray/tray_icon.h"
#include "tray/tray_shared.h"

namespace tesselyn::tray {

void watch_system_theme(platform::App& app) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const TrayTheme theme = probe_dark_theme() ? TrayTheme::dark : TrayTheme::light;
    auto shared = platform::try_state<TrayShared>(app);
    if (!shared) return;
    if (exchange_theme(*shared, theme) == theme) continue;
    const TrayLook look{theme, last_daemon_state(*shared)};
    // The tray belongs to the main thread; the picture is swapped there.
    platform::run_on_main(app, [&app, look] {
      if (auto icon = main_tray(app)) set_tray_picture(*icon, look);
    });
  }
}

}  // namespace tesselyn::tray
