// How calls and answers travel between the page and the native side.
//
// The backend posts each message the page sends to the "invoke" handler (a JSON text, see
// bridge_message.h) to `receive_bridge_call` (bridge.h) on the main thread, saying whether the
// top frame shows the application's page; the answer it gets back there is handed to the page's
// promise for that call (a JSON or bytes reply as text, a rejection as an error message) or, when
// the page that asked has gone, only released. The bridge script (bridge_script.h) and the init
// scripts of the application object run in the top frame of the application's page only, at
// document start, before the page's own scripts.
#pragma once

#include <string>

#include "platform/app.h"

namespace tesselyn::platform {

// Runs `script` in the top frame of the page the window shows now (main thread); nothing when
// there is no window.
void evaluate_in_page(App& app, const std::string& script);

}  // namespace tesselyn::platform
