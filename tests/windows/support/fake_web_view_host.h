// Stand-ins for what holds the web view: the controller the environment makes for a window, and a
// loader function (in place of the loader library's environment creation) that records what it
// was given and answers as a test says. They complete the fakes of fake_web_view.h.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fake_web_view.h"

namespace tesselyn::platform::windows::fake {

class Controller final : public ComObject<Controller, ICoreWebView2Controller> {
 public:
  Controller(HWND parent, ComRef<WebView> view);
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2Controller::iid); }

  HWND parent;
  ComRef<WebView> view;        // handed out until Close
  std::vector<RECT> bounds;    // every put_Bounds, in order
  BOOL visible = TRUE;
  int closes = 0;

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler*,
                                                  EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT, double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler*,
                                                   EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler*,
                                                      EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* value) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND value) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  // Like the runtime's: the web view is gone afterwards, and a second Close fails.
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) override;
};

// An environment's `create_controller` that answers at once: S_OK with a new controller around
// `view` (kept in `made`), or `failure` without one.
std::function<HRESULT(HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*)> make_controllers(
    ComRef<WebView> view, std::vector<ComRef<Controller>>& made, HRESULT failure = S_OK);

// The environment a stand-in library hands out: it reports `version`, and each controller it makes
// holds a new fake web view, shown to `prepare` first (with the window it is made in).
ComRef<Environment> make_library_environment(std::wstring version,
                                             std::function<void(HWND parent, WebView& view)> prepare = {});

// The loader's environment creation, in this process. Its state is one per process: a test sets
// it with `reset_loader` first.
struct LoaderCall {
  bool browser_folder_given = false;        // a runtime folder other than the installed one
  std::optional<std::wstring> data_folder;  // the user data folder given (none: null)
  ComRef<ICoreWebView2EnvironmentOptions> options;
};
struct LoaderAnswer {
  HRESULT returned = S_OK;             // what the call itself returns (a failure: no completion)
  HRESULT completion = S_OK;           // what the completion handler is given
  ComRef<Environment> environment;     // given with a successful completion
  bool deferred = false;               // the completion waits for `complete_deferred_environment`
};
void reset_loader(LoaderAnswer answer);
const std::vector<LoaderCall>& loader_calls();
// Gives a deferred completion its answer now; false when none waits.
bool complete_deferred_environment();

HRESULT STDAPICALLTYPE create_environment(PCWSTR browser_folder, PCWSTR data_folder,
                                          ICoreWebView2EnvironmentOptions* options,
                                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace tesselyn::platform::windows::fake
