// The tray icon "main" on the desktop's StatusNotifier host (AppIndicator), and what the page
// and the menu do with it. All of it runs on the main thread unless it says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/app.h"
#include "tray/tray_state.h"

namespace tesselyn::tray {

struct TrayIcon;

// Creates the icon (once the session bus is connected) with the not-reachable picture of the
// theme, the default menu and the not-running tooltip. `on_hosted` runs on the main thread once
// a tray host has taken the icon; without a bus, a host or the icon it never runs.
void create_main_tray(platform::App& app, bool dark, std::function<void()> on_hosted);

// The icon "main", when it was created.
std::shared_ptr<TrayIcon> main_tray(platform::App& app);

// Whether a tray exists that can bring the window back: a host took the icon.
bool tray_exists(platform::App& app);

// Replace the menu, tooltip or picture.
void set_tray_menu(TrayIcon& icon, const TrayState& state);
void set_tray_tooltip(TrayIcon& icon, bool reachable);
void set_tray_picture(TrayIcon& icon, bool dark, bool reachable);

// The host command: rebuild menu, tooltip and picture from the page's state, then remember it.
platform::InvokeResult tray_update(platform::App& app, const platform::Json& state);

// What a click on a menu item does, by the item's id.
void on_tray_menu_event(platform::App& app, const std::string& id);

}  // namespace tesselyn::tray
