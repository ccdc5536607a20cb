// Who may capture from this computer: the app's own page may use the microphone, nothing else
// is granted. Each backend asks this of every capture request its web view raises.
#pragma once

#include <string_view>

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
PermissionAnswer answer_capture_request(std::string_view top_frame_uri, CaptureRequest request);

}  // namespace tesselyn::platform
