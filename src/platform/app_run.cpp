#include "platform/app_run.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <glib-unix.h>

#include "platform/app_object.h"
#include "platform/window.h"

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

bool build_app(App& app, std::shared_ptr<const config::AppContext> context, std::string& error) {
  app.context = std::move(context);
  g_set_prgname(app.context->config.identifier.c_str());
  g_set_application_name(app.context->config.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    error = "cannot open the display";
    return false;
  }
  app.loop = g_main_loop_new(nullptr, FALSE);
  return true;
}

const config::AppContext& app_context(App& app) { return *app.context; }

[[noreturn]] void run_app(App& app, RunEventHandler on_run_event) {
  // A request to terminate takes the same road as quitting.
  auto on_signal = [](gpointer data) -> gboolean {
    request_exit(*static_cast<App*>(data), 0);
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, on_signal, &app);
  g_unix_signal_add(SIGINT, on_signal, &app);

  create_windows(app);
  if (app.setup) app.setup(app);
  if (on_run_event) on_run_event(app, RunEvent{RunEvent::Kind::ready, 0});

  app.loop_running = true;
  g_main_loop_run(app.loop);
  app.loop_ended = true;
  app.loop_running = false;

  const int code = app.exit_code;
  if (on_run_event) on_run_event(app, RunEvent{RunEvent::Kind::exit, code});
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace tesselyn::platform
