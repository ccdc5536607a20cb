#include "lib/setup.h"

#include <algorithm>

#include "platform/window.h"

namespace tesselyn {

namespace {

// Whether the tray was created; this build has none yet, so the window is never hidden where
// nothing could bring it back.
bool tray_exists(platform::App&) { return false; }

}  // namespace

void setup_app(platform::App& app) {
  if (tray_exists(app) && has_hidden_flag(platform::app_args(app))) platform::hide_window(app);
}

void show_main_window(platform::App& app) { platform::show_window(app); }

void hide_on_close(platform::App& app, platform::WindowEvent& event) {
  if (event.kind != platform::WindowEvent::Kind::close_requested) return;
  if (tray_exists(app)) event.prevent_close = true;
}

bool has_hidden_flag(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--hidden") != args.end();
}

}  // namespace tesselyn
