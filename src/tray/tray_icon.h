// The tray icon "main" (platform/backend/tray.h), and what the page and the menu do with it.
// All of it runs on the main thread unless it says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/backend/tray.h"
#include "tray/tray_state.h"

namespace tesselyn::tray {

// Whether a tray exists that can bring the window back: a host took the icon.
bool tray_exists(platform::App& app);

// The host command: rebuild menu, tooltip and picture from the page's state, then remember it.
platform::InvokeResult tray_update(platform::App& app, const platform::Json& state);

// What the icon shows before the page says anything: the four pictures, the look of `theme`
// with the daemon stopped, the menu of an empty TrayState and its tooltip. Menu clicks go to
// on_tray_menu_event; `on_hosted` runs once the system shows the icon.
TrayStart tray_start(platform::App& app, TrayTheme theme, std::function<void()> on_hosted);

// What a click on a menu item does, by the item's id.
void on_tray_menu_event(platform::App& app, const std::string& id);

}  // namespace tesselyn::tray
