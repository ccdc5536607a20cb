/*
 * Runs the GLib main loop that the application lives on. open_display has to succeed first, as it
 * creates the NativeApp and the loop that run_main_loop and quit_main_loop use. Posted tasks and
 * termination signals enter as GLib sources, so both are handled as the loop turns.
 */
#include "platform/backend/main_loop.h"

#include <csignal>
#include <cstdlib>

#include <glib-unix.h>

#include "platform/backend/shared_calls.h"
#include "platform/linux/display_failure.h"
#include "platform/linux/native_app.h"

namespace tesselyn::platform {

Done open_display(App& app) {
  g_set_prgname(app.context->config.identifier.c_str());
  g_set_application_name(app.context->config.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr))
    return Failure{display_failure(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"))};
  if (!app.native) app.native = new NativeApp;
  app.native->loop = g_main_loop_new(nullptr, FALSE);
  return {};
}

void run_main_loop(App& app) { g_main_loop_run(app.native->loop); }

void quit_main_loop(App& app) { g_main_loop_quit(app.native->loop); }

void post_to_main(App&, std::function<void()> task) {
  // Idle sources of one priority run in the order they were added, so tasks keep their order.
  auto* heap = new std::function<void()>(std::move(task));
  // The default priority is higher than the usual idle one, so tasks do not wait behind idle work.
  // GLib calls the last function when it drops the source, which frees the task after its single
  // run.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        run_main_task(*static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void route_termination_requests(App& app) {
  // A request to terminate takes the same road as quitting.
  auto on_signal = [](gpointer data) -> gboolean {
    // GLib calls this from the loop, not inside the signal handler, so ordinary code may run here.
    request_exit(*static_cast<App*>(data), 0);
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, on_signal, &app);
  g_unix_signal_add(SIGINT, on_signal, &app);
}

}  // namespace tesselyn::platform
