// How calls, answers and channel messages travel between the page and the native side.
//
// The backend posts each message the page sends to the "invoke" handler (a JSON text, see
// bridge_message.h) to `receive_bridge_call` (bridge.h) on the main thread, saying whether the
// top frame shows the application's page; the answer it gets back there is handed to the page's
// promise for that call (a JSON or bytes reply as text, a rejection as an error message) or, when
// the page that asked has gone, only released. The page's side of the bridge (Linux: the bridge
// script, bridge_script.h; Windows: the page's own transport, which takes the secret a start
// script leaves) and the init scripts of the application object reach the top frame of the
// application's page only, at document start, before the page's own scripts.
#pragma once

#include <cstdint>

#include "platform/app.h"

namespace tesselyn::platform {

// Hands `message` to the channel `id` of the page the window shows now (main thread); nothing
// when there is no window. The page reads it as the JSON value it is, keys in their order.
void deliver_to_page_channel(App& app, std::uint32_t id, const Json& message);

}  // namespace tesselyn::platform
