/*
 * Takes the application object from creation to process exit: create_app, the handler setters and
 * build_app, then run_app, which never returns. The handlers are stored without a lock, so they
 * must be in place before other threads could read them. app_context dereferences what build_app
 * stored and needs that call first.
 */
#include "platform/app_run.h"

#include <cstdio>
#include <cstdlib>

#include "platform/app_object.h"
#include "platform/backend/asset_serving.h"
#include "platform/backend/main_loop.h"
#include "platform/backend/window.h"

namespace tesselyn::platform {

App& create_app(std::vector<std::string> args) {
  // Never destroyed: threads abandoned at exit may still reach it.
  App* app = new App;
  app->args = std::move(args);
  return *app;
}

const std::vector<std::string>& app_args(App& app) { return app.args; }

void set_invoke_handler(App& app, HostCommandHandler handler) { app.invoke_handler = std::move(handler); }
void set_setup_hook(App& app, SetupHook hook) { app.setup = std::move(hook); }
void set_window_event_handler(App& app, WindowEventHandler handler) { app.window_event = std::move(handler); }

Done build_app(App& app, std::shared_ptr<const config::AppContext> context) {
  app.context = std::move(context);
  return open_display(app);
}

const config::AppContext& app_context(App& app) { return *app.context; }

[[noreturn]] void run_app(App& app, RunEventHandler on_run_event) {
  route_termination_requests(app);
  install_asset_scheme(app);
  create_windows(app);
  if (app.setup) app.setup(app);
  if (on_run_event) on_run_event(app, RunEvent{RunEvent::Kind::ready, 0});

  // Until this is set, request_exit ends the process directly, so an exit asked for in the setup
  // hook sends no exit event.
  app.loop_running = true;
  run_main_loop(app);
  // Set before loop_running is cleared: in the other order, request_exit could find both false and
  // skip the exit event.
  app.loop_ended = true;
  app.loop_running = false;

  const int code = app.exit_code;
  if (on_run_event) on_run_event(app, RunEvent{RunEvent::Kind::exit, code});
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace tesselyn::platform
