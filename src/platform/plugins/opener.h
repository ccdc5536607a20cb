// Handing addresses and paths to the system's default applications (through GIO; no shell).
//   open_url {url}                -> null; only mailto:, tel:, http: and https: addresses
//   open_path {path}              -> null; only ~/.tesselyn, anything below it, and the
//                                    program's THIRD_PARTY_NOTICES.txt
//   reveal_item_in_dir {path}     -> null; shows the folder that holds the path, within the
//                                    opener's path scope (which names no paths)
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

void register_opener_plugin(App& app);

// Hands a web or mail address to the system's opener when the opener's scope allows it; the
// window sends the addresses the page tries to navigate to here too.
InvokeResult open_url_with_system(const std::string& url);

void opener_open_url(App& app, const InvokeRequest& request, Respond respond);
void opener_open_path(App& app, const InvokeRequest& request, Respond respond);
void opener_reveal_item_in_dir(App& app, const InvokeRequest& request, Respond respond);

}  // namespace tesselyn::platform
