#include "app/setup.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "config/app_context.h"
#include "platform/backend/applications_menu.h"
#include "platform/backend/window.h"
#include "system/start_at_login.h"
#include "tray/theme.h"
#include "tray/tray_icon.h"
#include "tray/tray_shared.h"

namespace tesselyn {

void setup_app(platform::App& app) {
  const auto theme = tray::probe_dark_theme() ? tray::TrayTheme::dark : tray::TrayTheme::light;
  const bool hidden = has_hidden_flag(platform::app_args(app));
  // The tray counts only once a tray host took the icon (a moment after it was created):
  // hiding the window before that could leave it with no way back.
  tray::create_main_tray(app, tray::tray_start(app, theme, [&app, theme, hidden] {
                           auto shared = std::make_shared<tray::TrayShared>();
                           shared->theme = theme;
                           platform::manage(app, shared);
                           std::thread([&app] { tray::watch_system_theme(app); }).detach();
                           if (hidden) platform::hide_window(app);
                         }));
  start_at_login_first_run(config::app_identifier());
  std::thread(refresh_applications_menu_entry).detach();
}

void show_main_window(platform::App& app) { platform::show_window(app); }

void hide_on_close(platform::App& app, platform::WindowEvent& event) {
  if (event.kind != platform::WindowEvent::Kind::close_requested) return;
  if (tray::tray_exists(app)) event.prevent_close = true;
}

bool has_hidden_flag(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--hidden") != args.end();
}

}  // namespace tesselyn
