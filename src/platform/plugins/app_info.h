// The application's own facts for the page: version, name, identifier.
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

void register_app_plugin(App& app);

}  // namespace tesselyn::platform
