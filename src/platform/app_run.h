// Assembling and running the application: the builder side of the shell layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "config/app_context.h"
#include "platform/app.h"

namespace tesselyn::platform {

// Handles a host command; false when the name is not one (the bridge then answers
// "Command {name} not found").
using HostCommandHandler = std::function<bool(App&, const InvokeRequest&, Respond)>;
using SetupHook = std::function<void(App&)>;

struct WindowEvent {
  enum class Kind { close_requested } kind = Kind::close_requested;
  std::string label;
  bool prevent_close = false;  // set by the handler to keep the window
};
using WindowEventHandler = std::function<void(App&, WindowEvent&)>;

struct RunEvent {
  enum class Kind { ready, exit } kind = Kind::ready;
  int code = 0;
};
using RunEventHandler = std::function<void(App&, const RunEvent&)>;

// The one application object of the process; never destroyed.
App& create_app(std::vector<std::string> args);
const std::vector<std::string>& app_args(App& app);

void set_invoke_handler(App& app, HostCommandHandler handler);
void set_setup_hook(App& app, SetupHook hook);
void set_window_event_handler(App& app, WindowEventHandler handler);

// A script run in the top frame of the app's page at document start, before the page's own.
// Call before run_app.
void add_init_script(App& app, std::string js);

// Opens the display; fails with a description when that is impossible.
Done build_app(App& app, std::shared_ptr<const config::AppContext> context);

// Creates the windows, runs the setup hook, then the event loop. When the loop ends the handler
// gets the exit event and the process ends with the requested code, without running static
// destructors (threads abandoned at exit may still be running).
[[noreturn]] void run_app(App& app, RunEventHandler on_run_event);

const config::AppContext& app_context(App& app);

}  // namespace tesselyn::platform
