/*
 * Keeps the tray icon in the app's state: one function installs and stores it, the other looks it
 * up by type.
 */
#include "platform/backend/tray.h"

#include "platform/windows/system/tray_area.h"

namespace tesselyn::tray {

void create_main_tray(platform::App& app, TrayStart start) {
  platform::manage(app, platform::windows::install_tray_icon(app, std::move(start)));
}

std::shared_ptr<TrayIcon> main_tray(platform::App& app) { return platform::try_state<TrayIcon>(app); }

}  // namespace tesselyn::tray
