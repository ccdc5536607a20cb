// The web view's permission requests, fired through the fake web view: the microphone for the
// application's own page, and nothing else; every request answered, never left to the runtime's
// own prompt.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_web_view.h"
#include "platform/windows/web_view/media_permission.h"

namespace tesselyn::platform::windows {
namespace {

using tesselyn::platform::windows::ComRef;
namespace fake = tesselyn::platform::windows::fake;
using webview2::PermissionKind;
using webview2::PermissionState;

constexpr const wchar_t* kPage = L"tesselyn://localhost/index.html";

struct Case {
  const char* name;
  PermissionKind kind;
  std::optional<std::wstring> requester;  // none: the runtime does not say
  std::wstring top = kPage;               // what the web view shows
  PermissionState answer;
};

TEST(MediaPermission, OnlyTheApplicationsPageGetsTheMicrophone) {
  const Case cases[] = {
      {"the page asks for the microphone", PermissionKind::microphone, kPage, kPage, PermissionState::allow},
      {"from another of its addresses", PermissionKind::microphone, L"tesselyn://localhost/settings?tab=voice#mic",
       kPage, PermissionState::allow},
      {"a foreign document", PermissionKind::microphone, L"https://example.com/", kPage, PermissionState::deny},
      {"a look-alike host", PermissionKind::microphone, L"tesselyn://localhost.example.com/", kPage,
       PermissionState::deny},
      {"a local service's frame", PermissionKind::microphone, L"http://127.0.0.1:8080/", kPage,
       PermissionState::deny},
      {"no address given", PermissionKind::microphone, std::nullopt, kPage, PermissionState::deny},
      {"the page's address under a foreign top frame", PermissionKind::microphone, kPage, L"https://example.com/",
       PermissionState::deny},
      {"the camera", PermissionKind::camera, kPage, kPage, PermissionState::deny},
      {"the position", PermissionKind::geolocation, kPage, kPage, PermissionState::deny},
      {"notifications", PermissionKind::notifications, kPage, kPage, PermissionState::deny},
      {"the clipboard", PermissionKind::clipboard_read, kPage, kPage, PermissionState::deny},
      {"files", PermissionKind::file_read_write, kPage, kPage, PermissionState::deny},
      {"an unknown kind", PermissionKind::unknown, kPage, kPage, PermissionState::deny},
      {"a kind of a later runtime", static_cast<PermissionKind>(42), kPage, kPage, PermissionState::deny},
  };
  ComRef<fake::WebView> view(new fake::WebView);
  HRESULT failure = E_FAIL;
  ASSERT_TRUE(answer_permission_requests(view.get(), failure));
  ASSERT_EQ(view->handler_count(fake::Event::permission_requested), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->source = c.top;
    ComRef<fake::PermissionRequestedEventArgs> args(new fake::PermissionRequestedEventArgs(c.requester, c.kind));
    EXPECT_EQ(view->fire(fake::Event::permission_requested, args.get()), S_OK);
    EXPECT_EQ(args->state, c.answer);
    EXPECT_TRUE(args->deferrals.empty()) << "answered at once";
  }
}

}  // namespace
}  // namespace tesselyn::platform::windows
