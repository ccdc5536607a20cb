// The web view's permission requests: the app's own page may use the microphone, nothing else
// is granted.
#pragma once

#include <webkit2/webkit2.h>

namespace tesselyn::platform {

enum class PermissionAnswer { allow, deny };

// What a capture request asks for.
struct CaptureRequest {
  bool audio = false;
  bool video = false;
  bool display = false;
};

// A microphone-only request while the top frame shows the app's own page is allowed; a camera,
// a screen, or any request under a foreign page is not.
PermissionAnswer answer_capture_request(const char* top_frame_uri, CaptureRequest request);

// Turns capture on in the view's settings (with the engine's stand-in devices in test builds)
// and answers every permission request the view raises.
void install_media_permissions(WebKitWebView* view);

}  // namespace tesselyn::platform
