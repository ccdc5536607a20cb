/*
 * Builds one application object on first use, registers the plugins that tests reach by command
 * name, and keeps it for later calls. Registered commands are looked up in its table and answered
 * through an Answer, which waits for a reply from whichever thread gives it.
 */
#include "plugin_test_support.h"

#include "config/app_context.h"
#include "platform/app_object.h"
#include "platform/plugins/app_info.h"
#include "platform/plugins/fs.h"
#include "platform/plugins/http.h"
#include "platform/plugins/resources.h"
#include "platform/updater/updater_plugin.h"

namespace tesselyn::testing {

platform::App& plugin_test_app() {
  static platform::App& app = []() -> platform::App& {
    platform::App& created = platform::create_app({"native_tests"});
    created.context = std::make_shared<const config::AppContext>(config::build_app_context({}));
    platform::register_http_plugin(created);
    platform::register_fs_plugin(created);
    platform::register_app_plugin(created);
    platform::register_resources_plugin(created);
    updater::register_updater_plugin(created, [] {});
    return created;
  }();
  return app;
}

InvokeResult call_registered(const InvokeRequest& request) {
  platform::CommandHandler handler;
  {
    auto& app = plugin_test_app();
    std::lock_guard lock(app.mutex);
    auto it = app.plugin_commands.find(request.command);
    if (it == app.plugin_commands.end()) return platform::fail("<not registered>");
    // Copied so that the lock is released before the handler runs; a handler taking the same mutex
    // would otherwise deadlock.
    handler = it->second;
  }
  Answer answer;
  handler(plugin_test_app(), request, answer.respond());
  return answer.get();
}

}  // namespace tesselyn::testing
