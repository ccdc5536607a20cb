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

#include "config/app_context.h"
#include "platform/app.h"
#include "platform/app_run.h"

namespace tesselyn::platform {

struct NativeApp;

struct App {
  std::vector<std::string> args;
  std::atomic<bool> loop_running{false};
  std::atomic<bool> loop_ended{false};  // the exit path runs; later exit requests change nothing
  std::atomic<int> exit_code{0};
  std::shared_ptr<const config::AppContext> context;

  // Guards the three maps and the resource counter.
  std::mutex mutex;
  std::map<std::string, CommandHandler> plugin_commands;
  std::map<std::type_index, std::shared_ptr<void>> states;
  struct Resource {
    std::shared_ptr<void> value;
    CloseAction on_close;
  };
  std::map<std::uint32_t, Resource> resources;
  std::uint32_t next_resource = 1;

  // Set before the event loop starts; read on the main thread only.
  HostCommandHandler invoke_handler;
  SetupHook setup;
  WindowEventHandler window_event;
  std::vector<std::string> init_scripts;
  std::string bridge_key;  // per-run secret known only to the top frame of the app's page
  std::atomic<std::uint64_t> page{1};  // changes when a navigation starts and when it commits

  // The backend's own part (its loop, window and web view); made by open_display.
  NativeApp* native = nullptr;
};

}  // namespace tesselyn::platform
