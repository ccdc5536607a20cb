// The web view's permission requests, answered by the shared capture rule.
#pragma once

#include <webkit2/webkit2.h>

namespace tesselyn::platform {

// Turns capture on in the view's settings (with the engine's stand-in devices in test builds)
// and answers every permission request the view raises.
void install_media_permissions(WebKitWebView* view);

}  // namespace tesselyn::platform
