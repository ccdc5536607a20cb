// The bridge's side of the web view's content manager (GTK backend only).
#pragma once

#include <webkit2/webkit2.h>

#include "platform/app.h"

namespace tesselyn::platform {

// Wires the page's "invoke" messages, the bridge script and the init scripts into the content
// manager; before the view loads anything.
void install_bridge(App& app, WebKitUserContentManager* manager);

}  // namespace tesselyn::platform
