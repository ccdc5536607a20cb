// The tray icon "main" and the desktop theme it follows. Linux: an AppIndicator
// (StatusNotifier) item with pictures written to a private folder and the theme asked of
// gsettings. Windows: Shell_NotifyIcon with a hidden message window, a popup menu on right
// click, and the theme read from the registry with `reg`. The shared code decides what the icon
// shows (menu items, tooltip, the four pictures); the backend only shows it. Main thread unless
// it says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"

namespace tesselyn::tray {

// Which of the four pictures the icon shows: the desktop's theme, and whether the daemon runs.
enum class TrayTheme { light, dark };
enum class DaemonState { stopped, running };
struct TrayLook {
  TrayTheme theme = TrayTheme::dark;
  DaemonState daemon = DaemonState::stopped;
};

// A look's place among the four pictures.
constexpr std::size_t look_index(TrayLook look) {
  return (look.theme == TrayTheme::dark ? 2 : 0) + (look.daemon == DaemonState::running ? 1 : 0);
}

inline constexpr int icon_width = 40;
inline constexpr int icon_height = 36;

// One picture: row-major RGBA, icon_width * icon_height * 4 bytes (transparent pixels are
// 0,0,0,0), and the name (without ".png") under which a panel loads it.
struct TrayPicture {
  std::string name;
  std::vector<std::uint8_t> rgba;
};
using TrayPictures = std::array<TrayPicture, 4>;  // by look_index

struct TrayMenuItem {
  std::string id;    // empty for a separator
  std::string text;  // as shown, already made safe for a menu label
  bool enabled = false;
  bool separator() const { return id.empty(); }
  bool operator==(const TrayMenuItem&) const = default;
};

// What the icon shows when it is made, and whom it tells.
struct TrayStart {
  TrayPictures pictures;
  TrayLook look;
  std::vector<TrayMenuItem> menu;
  std::string tooltip;
  std::function<void()> on_hosted;                         // the system shows the icon
  std::function<void(const std::string& id)> on_menu_item;  // a menu item was clicked
};

// The backend's icon.
struct TrayIcon;

// Creates the icon when the system is ready for it. `on_hosted` runs on the main thread once
// the system shows the icon; it never runs when there is no tray.
void create_main_tray(platform::App& app, TrayStart start);

// The icon "main", when it was created.
std::shared_ptr<TrayIcon> main_tray(platform::App& app);

// Replace the menu, the tooltip or the picture.
void set_tray_menu(TrayIcon& icon, const std::vector<TrayMenuItem>& items);
void set_tray_tooltip(TrayIcon& icon, const std::string& text);
void set_tray_picture(TrayIcon& icon, TrayLook look);

// Asks the system whether its theme is dark; a failed probe counts as dark. May take about 3 s:
// never on the main thread once the loop runs.
bool probe_dark_theme();

}  // namespace tesselyn::tray
