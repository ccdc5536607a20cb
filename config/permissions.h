// The permission set: which plugin commands the page may call, from where, and within which scopes.
// Host commands are not part of it. Checked by the bridge before any plugin command runs.
#pragma once

#include <optional>
#include <string>

#include "platform/app.h"

namespace tesselyn::config {

// Nothing when the call may go ahead; otherwise the text the page's promise rejects with.
// `top_frame_app_origin` is true only for the top-level document of the app's own origin.
std::optional<std::string> permission_refusal(const tesselyn::platform::InvokeRequest& request,
                                              bool top_frame_app_origin);

}  // namespace tesselyn::config
