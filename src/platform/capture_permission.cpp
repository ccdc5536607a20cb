/*
 * Decides a capture request from its three flags and the top frame's address.
 */
#include "platform/capture_permission.h"

#include "platform/backend/shared_calls.h"

namespace tesselyn::platform {

PermissionAnswer answer_capture_request(std::string_view top_frame_uri, CaptureRequest request) {
  // A request with no flag set is denied too.
  const bool microphone_only = request.audio && !request.video && !request.display;
  return microphone_only && is_app_page(top_frame_uri) ? PermissionAnswer::allow : PermissionAnswer::deny;
}

}  // namespace tesselyn::platform
