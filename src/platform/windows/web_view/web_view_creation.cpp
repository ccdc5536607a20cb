// The web view of the window "main": environment, controller, settings, then the page's assets,
// bridge, navigation limits and permission answers, all before the first navigation. Each step
// runs in the previous one's completion handler; a failure leaves the window empty and says why in
// the log.
#include <cstdio>

#include "platform/backend/shared_calls.h"
#include "platform/windows/com/com_callback.h"
#include "platform/windows/web_view/asset_serving.h"
#include "platform/windows/web_view/bridge_transport.h"
#include "platform/windows/web_view/main_window.h"
#include "platform/windows/web_view/media_permission.h"
#include "platform/windows/web_view/navigation_limits.h"
#include "platform/windows/web_view/webview2_options.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;
using tesselyn::platform::windows::ComRef;
using tesselyn::platform::windows::make_callback;

void log_failure(const char* step, HRESULT result) {
  std::fprintf(stderr, "tesselyn: the window's web view could not be made: %s (HRESULT 0x%08lX)\n", step,
               static_cast<unsigned long>(result));
}

// The runtime's defaults, but: no status bar, no developer tools (the Linux build has none
// either) and no host objects (the page is given none, and none may be added by mistake). The
// default context menu stays, as the Linux build's does.
HRESULT apply_settings(ICoreWebView2* view) {
  ComRef<ICoreWebView2Settings> settings;
  HRESULT result = view->get_Settings(settings.put());
  if (SUCCEEDED(result) && !settings) result = E_POINTER;
  if (SUCCEEDED(result)) result = settings->put_IsStatusBarEnabled(FALSE);
  if (SUCCEEDED(result)) result = settings->put_AreDevToolsEnabled(FALSE);
  if (SUCCEEDED(result)) result = settings->put_AreHostObjectsAllowed(FALSE);
  return result;
}

// Everything between the controller and the first navigation; a step that fails stops here.
bool prepare_view(App& app, WebViewHost& host, const std::wstring& page) {
  if (FAILED(host.controller->get_CoreWebView2(host.view.put())) || !host.view) {
    log_failure("no web view in the controller", E_POINTER);
    return false;
  }
  if (const HRESULT result = apply_settings(host.view.get()); FAILED(result)) {
    log_failure("settings", result);
    return false;
  }
  if (!serve_app_assets(app, host.view.get(), host.environment.get())) {
    log_failure("serving the application's assets", E_FAIL);
    return false;
  }
  if (!attach_bridge(app, host.view.get())) {
    log_failure("the page's bridge", E_FAIL);
    return false;
  }
  App* owner = &app;
  NavigationEvents events{[](const std::string& uri) { refuse_navigation(uri); },
                          [owner] { begin_new_page(*owner); }, page};
  if (HRESULT result = S_OK; !limit_navigation(host.view.get(), std::move(events), result)) {
    log_failure("navigation limits", result);
    return false;
  }
  if (HRESULT result = S_OK; !answer_permission_requests(host.view.get(), result)) {
    log_failure("permission requests", result);
    return false;
  }
  return true;
}

HRESULT on_controller(App& app, const std::weak_ptr<WebViewHost>& weak, const std::wstring& page, HRESULT result,
                      ICoreWebView2Controller* controller) {
  if (FAILED(result) || !controller) {
    log_failure("controller creation", FAILED(result) ? result : E_POINTER);
    return S_OK;
  }
  const auto host = weak.lock();
  if (!host) {
    // The window was closed while the runtime worked: the view it made has nowhere to go.
    controller->Close();
    return S_OK;
  }
  host->controller = ComRef<ICoreWebView2Controller>::share(controller);
  if (!prepare_view(app, *host, page)) {
    controller->Close();
    host->controller.reset();
    host->view.reset();
    return S_OK;
  }
  RECT bounds{};
  GetClientRect(host->window, &bounds);
  controller->put_Bounds(bounds);
  if (const HRESULT navigated = host->view->Navigate(page.c_str()); FAILED(navigated))
    log_failure("navigating to the page", navigated);
  return S_OK;
}

HRESULT on_environment(App& app, const std::weak_ptr<WebViewHost>& weak, const std::wstring& page, HRESULT result,
                       ICoreWebView2Environment* environment) {
  if (FAILED(result) || !environment) {
    log_failure("environment creation", FAILED(result) ? result : E_POINTER);
    return S_OK;
  }
  const auto host = weak.lock();
  if (!host) return S_OK;
  host->environment = ComRef<ICoreWebView2Environment>::share(environment);
  const auto done = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [&app, weak, page](HRESULT made, ICoreWebView2Controller* controller) {
        return on_controller(app, weak, page, made, controller);
      });
  if (const HRESULT started = environment->CreateCoreWebView2Controller(host->window, done.get()); FAILED(started))
    log_failure("controller creation", started);
  return S_OK;
}

}  // namespace

void start_web_view(App& app, const std::shared_ptr<WebViewHost>& host, const WebViewSource& source,
                    const std::wstring& page) {
  // Without a folder of its own the runtime would keep the profile beside the program, where
  // this user may not write.
  if (!source.create_environment || source.user_data_folder.empty()) {
    log_failure(source.create_environment ? "no folder for its profile" : "no runtime", E_FAIL);
    return;
  }
  const std::weak_ptr<WebViewHost> weak = host;
  const auto done = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&app, weak, page](HRESULT made, ICoreWebView2Environment* environment) {
        return on_environment(app, weak, page, made, environment);
      });
  const ComRef<ICoreWebView2EnvironmentOptions> options =
      ComRef<ICoreWebView2EnvironmentOptions>(make_environment_options());
  if (const HRESULT started =
          source.create_environment(nullptr, source.user_data_folder.c_str(), options.get(), done.get());
      FAILED(started))
    log_failure("environment creation", started);
}

}  // namespace tesselyn::platform::windows
