// How the program shows itself: the setup hook, bringing the window forward, close handling.
#pragma once

#include <string>
#include <vector>

#include "platform/app_run.h"

namespace tesselyn {

// Runs once on the main thread, right after the window "main" was created.
void setup_app(platform::App& app);

// Show, unminimise and focus the window "main"; nothing when it is gone.
void show_main_window(platform::App& app);

// Closing the window hides it while a tray exists to bring it back; otherwise the close
// proceeds and the program ends.
void hide_on_close(platform::App& app, platform::WindowEvent& event);

// Whether any argument is exactly "--hidden".
bool has_hidden_flag(const std::vector<std::string>& args);

}  // namespace tesselyn
