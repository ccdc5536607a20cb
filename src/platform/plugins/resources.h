// Releasing native handles the page holds:  close {rid} -> null.
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

void register_resources_plugin(App& app);

}  // namespace tesselyn::platform
