#pragma once

#include <webkit2/webkit2.h>

#include "platform/app.h"

namespace tesselyn::platform {

// Serves the embedded web application as tesselyn://localhost/… to the web view.
void register_asset_protocol(App& app, WebKitWebContext* context);

}  // namespace tesselyn::platform
