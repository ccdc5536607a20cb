// Restarting the program (after an update was installed):  restart -> never answers on success.
// Ending the process from the page is not offered.
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

void register_process_plugin(App& app);

}  // namespace tesselyn::platform
