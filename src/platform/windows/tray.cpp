/*
 * Builds the tray icon and gives it to the app's managed state, where main_tray looks it up later;
 * menu choices reach on_tray_menu_event by id.
 */
#include "platform/backend/tray.h"

#include "platform/windows/tray_area.h"
#include "tray/tray_icon.h"

namespace tesselyn::tray {

void create_main_tray(platform::App& app, bool dark, std::function<void()> on_hosted) {
  platform::manage(app, install_tray_icon(app, dark, std::move(on_hosted),
                                          [&app](const std::string& id) { on_tray_menu_event(app, id); }));
}

std::shared_ptr<TrayIcon> main_tray(platform::App& app) { return platform::try_state<TrayIcon>(app); }

}  // namespace tesselyn::tray
