// The inside of the application object. Only the shell layer includes this; everyone else uses
// app.h and app_run.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "config/app_context.h"
#include "platform/app.h"
#include "platform/app_run.h"

namespace tesselyn::platform {

struct App {
  std::vector<std::string> args;
  GMainLoop* loop = nullptr;
  std::atomic<bool> loop_running{false};
  std::atomic<bool> loop_ended{false};  // the exit path runs; later exit requests change nothing
  std::atomic<int> exit_code{0};
  std::shared_ptr<const config::AppContext> context;

  // Guards the three maps and the resource counter.
  std::mutex mutex;
  std::map<std::string, CommandHandler> plugin_commands;
  std::map<std::type_index, std::shared_ptr<void>> states;
  std::map<std::uint32_t, std::shared_ptr<void>> resources;
  std::uint32_t next_resource = 1;

  // Set before the event loop starts; read on the main thread only.
  HostCommandHandler invoke_handler;
  SetupHook setup;
  WindowEventHandler window_event;
  std::vector<std::string> init_scripts;
  std::string bridge_key;  // per-run secret known only to the top frame of the app's page

  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// Releases every native handle the page held: called when a new page replaces it, so that its
// open requests (endless event streams among them) and files end with it.
void drop_page_resources(App& app);

}  // namespace tesselyn::platform
