// How calls, answers and channel messages travel between the page and the native side.
//
// The backend posts each message the page sends to the "invoke" handler (a JSON text, see
// bridge_message.h) to `receive_bridge_call` (shared_calls.h) on the main thread, saying whether
// the top frame shows the application's page; each answer comes back as a message of its own
// through `deliver_to_page_answer`, and the page settles the call it names. The web view's own
// reply to a message is not used: its values belong to script engines the program does not own.
// The page's side of the bridge (Linux: the bridge script, bridge_script.h; Windows: the page's
// own transport, which takes the secret a start script leaves) and the init scripts of the
// application object reach the top frame of the application's page only, at document start,
// before the page's own scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

// The answer text of call `id` ({"id":…}, bridge_message.h) as the deliveries the backend hands
// the page, in order, each in a turn of the main loop of its own (a large answer may go in
// pieces); made on any thread, off the main one when the answer is large.
std::vector<std::string> prepare_page_answer(std::uint64_t id, std::string answer);

// Hands one delivery to the page the window shows now (main thread); nothing when there is no
// window.
void deliver_to_page_answer(App& app, const std::string& delivery);

// Hands `message` to the channel `id` of the page the window shows now (main thread); nothing
// when there is no window. The page reads it as the JSON value it is, keys in their order.
void deliver_to_page_channel(App& app, std::uint32_t id, const Json& message);

}  // namespace tesselyn::platform
