// The tray icon "main" and the desktop theme it follows. Linux: an AppIndicator
// (StatusNotifier) item with pictures written to a private folder and the theme asked of
// gsettings. Windows: Shell_NotifyIcon with a hidden message window, a popup menu on right
// click, and the theme read from the registry with `reg`. Main thread unless it says otherwise.
#pragma once

#include <functional>
#include <memory>

#include "platform/app.h"
#include "tray/tray_state.h"

namespace tesselyn::tray {

// The backend's icon.
struct TrayIcon;

// Creates the icon (when the system is ready for it) with the not-reachable picture of the
// theme, the menu of an empty TrayState and the not-running tooltip. `on_hosted` runs on the main
// thread once the system shows the icon; it never runs when there is no tray.
void create_main_tray(platform::App& app, bool dark, std::function<void()> on_hosted);

// The icon "main", when it was created.
std::shared_ptr<TrayIcon> main_tray(platform::App& app);

// Replace the menu (tray_menu_items; a click calls on_tray_menu_event with the item's id on the
// main thread), the tooltip (tray_tooltip) or the picture (tray_icon_pixels).
void set_tray_menu(TrayIcon& icon, const TrayState& state);
void set_tray_tooltip(TrayIcon& icon, bool reachable);
void set_tray_picture(TrayIcon& icon, bool dark, bool reachable);

// Asks the system whether its theme is dark; a failed probe counts as dark. May take about 3 s:
// never on the main thread once the loop runs.
bool probe_dark_theme();

}  // namespace tesselyn::tray
