// The command bridge: calls from the page reach host commands and plugin commands here.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/app.h"

namespace tesselyn::platform {

// An address of the application's own page (tesselyn://localhost/...).
bool is_app_page(const char* uri);

// Routes one call: plugin commands pass the permission check first, host commands go to the
// invoke handler; unknown names are answered "Command {name} not found".
void dispatch_call(App& app, const InvokeRequest& request, bool top_frame_app_origin, Respond respond);

// Wires the bridge and the init scripts into the web view's content manager.
void install_bridge(App& app, WebKitUserContentManager* manager);

// Sends `message` to the page's channel `id` (main thread).
void deliver_channel_message(App& app, std::uint32_t id, const Json& message);

}  // namespace tesselyn::platform
