/*
 * Registers the close command: an unusable rid is answered at once, otherwise the responder moves
 * on to close_resource_for_page and must not be used here again.
 */
#include "platform/plugins/resources.h"

#include "platform/plugins/plugin_args.h"

namespace tesselyn::platform {

void register_resources_plugin(App& app) {
  register_plugin_command(app, "plugin:resources|close", [](App& app, const InvokeRequest& request, Respond respond) {
    auto rid = rid_arg(request.args);
    if (!rid) return respond(invalid_arg(request, "rid", "expected a resource id"));
    close_resource_for_page(app, *rid, std::move(respond));
  });
}

}  // namespace tesselyn::platform
