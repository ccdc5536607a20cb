// The command bridge: calls from the page reach host commands and plugin commands here.
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

// Routes one call: plugin commands pass the permission check first, host commands go to the
// invoke handler; unknown names are answered "Command {name} not found".
void dispatch_call(App& app, const InvokeRequest& request, CallOrigin origin, Respond respond);

}  // namespace tesselyn::platform
