#include "platform/windows/web_view/navigation_limits.h"

#include <objbase.h>

#include <memory>
#include <optional>

#include "platform/backend/shared_calls.h"
#include "platform/windows/com/com_callback.h"
#include "platform/windows/system/runtime_text.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;
using tesselyn::platform::windows::make_callback;

// A navigation of the top frame, redirects included: only the application's page may show there.
HRESULT on_top_navigation(const NavigationEvents& events, ICoreWebView2NavigationStartingEventArgs* args) {
  if (!args) return E_POINTER;
  const auto uri = uri_of(args);
  if (uri && is_app_page(*uri)) return S_OK;
  args->put_Cancel(TRUE);
  if (uri && !uri->empty() && events.refused) events.refused(*uri);
  return S_OK;
}

HRESULT on_frame_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
  if (!args) return E_POINTER;
  const auto uri = uri_of(args);
  if (!uri || !may_load_in_a_frame(*uri)) args->put_Cancel(TRUE);
  return S_OK;
}

// Handled without a new window: nothing opens, and the address goes where a refused one goes.
HRESULT on_new_window(const NavigationEvents& events, ICoreWebView2NewWindowRequestedEventArgs* args) {
  if (!args) return E_POINTER;
  args->put_Handled(TRUE);
  // A window opened without an address (window.open()) has nothing to hand on.
  if (const auto uri = uri_of(args); uri && !uri->empty() && events.refused) events.refused(*uri);
  return S_OK;
}

// After a commit of the top frame: whatever else it shows gives way to the application's page.
HRESULT show_only_the_app_page(const NavigationEvents& events, ICoreWebView2* view) {
  if (!view || events.app_page.empty()) return S_OK;
  LPWSTR source = nullptr;
  if (FAILED(view->get_Source(&source)) || !source) return S_OK;
  const std::string uri = tesselyn::platform::windows::to_utf8(source);
  CoTaskMemFree(source);
  if (after_top_frame_commit(uri) == CommittedTopFrame::keep) return S_OK;
  return view->Navigate(events.app_page.c_str());
}

}  // namespace

bool limit_navigation(ICoreWebView2* view, NavigationEvents events, HRESULT& failure) {
  auto shared = std::make_shared<const NavigationEvents>(std::move(events));
  EventRegistrationToken token{};
  const auto top = make_callback<ICoreWebView2NavigationStartingEventHandler>(
      [shared](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        return on_top_navigation(*shared, args);
      });
  const auto frame = make_callback<ICoreWebView2NavigationStartingEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return on_frame_navigation(args); });
  const auto window = make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
      [shared](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { return on_new_window(*shared, args); });
  // The top frame's content-loading event comes once per navigation that replaced the document,
  // after the commit and before the new page's first script; frames never raise it.
  const auto loading = make_callback<ICoreWebView2ContentLoadingEventHandler>(
      [shared](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
        if (shared->new_page) shared->new_page();
        return show_only_the_app_page(*shared, sender);
      });
  HRESULT result = view->add_NavigationStarting(top.get(), &token);
  if (SUCCEEDED(result)) result = view->add_FrameNavigationStarting(frame.get(), &token);
  if (SUCCEEDED(result)) result = view->add_NewWindowRequested(window.get(), &token);
  if (SUCCEEDED(result)) result = view->add_ContentLoading(loading.get(), &token);
  if (FAILED(result)) {
    failure = result;
    return false;
  }
  return true;
}

}  // namespace tesselyn::platform::windows
