#include <thread>

#include "agent/daemon_link.h"
#include "platform/backend/window.h"
#include "tray/tray_icon.h"
#include "tray/tray_icons.h"
#include "tray/tray_menu.h"
#include "tray/tray_shared.h"

namespace tesselyn::tray {

bool tray_exists(platform::App& app) { return platform::try_state<TrayShared>(app) != nullptr; }

platform::InvokeResult tray_update(platform::App& app, const platform::Json& value) {
  auto decoded = decode_tray_state(value);
  if (auto* reason = std::get_if<std::string>(&decoded))
    return platform::fail("invalid args `state` for command `tray_update`: " + *reason);
  TrayState& state = std::get<TrayState>(decoded);
  auto icon = main_tray(app);
  if (!icon) return platform::ok(nullptr);
  auto shared = platform::try_state<TrayShared>(app);
  if (!shared) return platform::ok(nullptr);
  // What the tray already shows (a new page starts by sending it again): rebuilding the menu
  // would only make the tray's host read it all anew. `last` holds only fully applied states,
  // and the theme watcher keeps the picture right by itself.
  if (read_last(*shared) == state) return platform::ok(nullptr);
  const DaemonState daemon = state.reachable ? DaemonState::running : DaemonState::stopped;
  set_tray_menu(*icon, tray_menu_items(state));
  set_tray_tooltip(*icon, tray_tooltip(daemon));
  set_tray_picture(*icon, {read_theme(*shared), daemon});
  store_last(*shared, std::move(state));
  return platform::ok(nullptr);
}

TrayStart tray_start(platform::App& app, TrayTheme theme, std::function<void()> on_hosted) {
  return {tray_pictures(),
          {theme, DaemonState::stopped},
          tray_menu_items(TrayState{}),
          tray_tooltip(DaemonState::stopped),
          std::move(on_hosted),
          [&app](const std::string& id) { on_tray_menu_event(app, id); }};
}

void on_tray_menu_event(platform::App& app, const std::string& id) {
  if (id == "stop-sessions") {
    std::thread([] { agent::terminate_all_sessions(); }).detach();
  } else if (id == "open") {
    platform::show_window(app);
  } else if (id == "quit") {
    platform::request_exit(app, 0);
  }
}

}  // namespace tesselyn::tray
