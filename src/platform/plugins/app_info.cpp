/*
 * Answers three page commands with the version, product name and identifier from the app context's
 * configuration. The handlers read it when called, not at registration, and respond before they
 * return.
 */
#include "platform/plugins/app_info.h"

#include "platform/app_run.h"

namespace tesselyn::platform {

void register_app_plugin(App& app) {
  register_plugin_command(app, "plugin:app|version", [](App& app, const InvokeRequest&, Respond respond) {
    respond(ok(app_context(app).config.version));
  });
  register_plugin_command(app, "plugin:app|name", [](App& app, const InvokeRequest&, Respond respond) {
    respond(ok(app_context(app).config.product_name));
  });
  register_plugin_command(app, "plugin:app|identifier", [](App& app, const InvokeRequest&, Respond respond) {
    respond(ok(app_context(app).config.identifier));
  });
}

}  // namespace tesselyn::platform
