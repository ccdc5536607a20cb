#include "platform/windows/web_view/media_permission.h"

#include <optional>

#include "platform/backend/shared_calls.h"
#include "platform/capture_permission.h"
#include "platform/windows/com/com_callback.h"
#include "platform/windows/system/runtime_text.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;
using tesselyn::platform::windows::make_callback;

// The capture a request asks for; nothing for any other kind (a kind this program does not know
// included).
std::optional<CaptureRequest> capture_asked(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::microphone:
      return CaptureRequest{.audio = true};
    case PermissionKind::camera:
      return CaptureRequest{.video = true};
    default:
      return std::nullopt;
  }
}

// The requesting document must be the application's page, and so must the top frame it is in:
// the runtime names the first, the Linux engine the second; both are checked.
PermissionAnswer answer(ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) {
  PermissionKind kind{};
  if (FAILED(args->get_PermissionKind(&kind))) return PermissionAnswer::deny;
  const auto asked = capture_asked(kind);
  if (!asked || !sender) return PermissionAnswer::deny;
  const auto requester = uri_of(args);
  const auto top = runtime_text([sender](LPWSTR* out) { return sender->get_Source(out); });
  if (!requester || !is_app_page(*requester) || !top) return PermissionAnswer::deny;
  return answer_capture_request(*top, *asked);
}

}  // namespace

bool answer_permission_requests(ICoreWebView2* view, HRESULT& failure) {
  const auto handler = make_callback<ICoreWebView2PermissionRequestedEventHandler>(
      [](ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) {
        if (!args) return E_POINTER;
        const bool allowed = answer(sender, args) == PermissionAnswer::allow;
        return args->put_State(allowed ? PermissionState::allow : PermissionState::deny);
      });
  EventRegistrationToken token{};
  failure = view->add_PermissionRequested(handler.get(), &token);
  return SUCCEEDED(failure);
}

}  // namespace tesselyn::platform::windows
