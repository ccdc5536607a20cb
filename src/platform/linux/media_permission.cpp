#include "platform/linux/media_permission.h"

#include <string>

#include "platform/capture_permission.h"
#include "platform/test_harness.h"

namespace tesselyn::platform {

namespace {

// Which frame asked is not told here. Frames of another origin never get this far: the engine
// refuses capture to a frame whose origin differs from the top frame's unless the page lets it
// (`allow="microphone"`, which the app never writes). A frame of the app's own origin can script
// the top frame anyway, so for it the top frame's answer is the right one.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  PermissionAnswer answer = PermissionAnswer::deny;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    const CaptureRequest asked{webkit_user_media_permission_is_for_audio_device(media) != FALSE,
                               webkit_user_media_permission_is_for_video_device(media) != FALSE,
                               webkit_user_media_permission_is_for_display_device(media) != FALSE};
    const char* top = webkit_web_view_get_uri(view);
    answer = answer_capture_request(top ? top : "", asked);
  }
  if (answer == PermissionAnswer::allow) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  test_event(std::string(answer == PermissionAnswer::allow ? "allowed " : "denied ") + G_OBJECT_TYPE_NAME(request));
  return TRUE;
}

}  // namespace

void install_media_permissions(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_media_stream(settings, TRUE);
#ifdef TESSELYN_TEST_BUILD
  // Tests record from the engine's own stand-in microphone: a display server has no sound card.
  if (g_getenv("TESSELYN_TEST_MOCK_CAPTURE")) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
#endif
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
}

}  // namespace tesselyn::platform
