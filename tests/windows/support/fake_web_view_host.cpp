/*
 * Plays the parts of the runtime around the web view: the controller that hosts it, the
 * environments that make controllers, and the loader function that delivers an environment. A test
 * first sets the loader's answer with reset_loader; create_environment then records each call and
 * either invokes the completion handler at once or parks it for complete_deferred_environment. The
 * loader state is shared by the whole process, so each test must reset it.
 */
#include "fake_web_view_host.h"

namespace tesselyn::platform::windows::fake {

Controller::Controller(HWND parent, ComRef<WebView> view) : parent(parent), view(std::move(view)) {}

HRESULT Controller::get_IsVisible(BOOL* value) { return value ? (*value = visible, S_OK) : E_POINTER; }
HRESULT Controller::put_IsVisible(BOOL value) { return visible = value, S_OK; }
// Reports the last rectangle put, or an all-zero one before the first; `bounds` keeps the full
// sequence.
HRESULT Controller::get_Bounds(RECT* value) {
  if (!value) return E_POINTER;
  *value = bounds.empty() ? RECT{} : bounds.back();
  return S_OK;
}
HRESULT Controller::put_Bounds(RECT value) {
  bounds.push_back(value);
  return S_OK;
}
HRESULT Controller::get_ParentWindow(HWND* value) { return value ? (*value = parent, S_OK) : E_POINTER; }
HRESULT Controller::put_ParentWindow(HWND value) { return parent = value, S_OK; }
HRESULT Controller::Close() {
  // Every call is counted, but only the first does anything. Afterwards get_CoreWebView2 answers
  // S_OK with a null view.
  if (closes++) return E_UNEXPECTED;
  view.reset();
  return S_OK;
}
HRESULT Controller::get_CoreWebView2(ICoreWebView2** value) {
  if (!value) return E_POINTER;
  *value = view.get();
  if (*value) (*value)->AddRef();
  return S_OK;
}

std::function<HRESULT(HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*)> make_controllers(
    ComRef<WebView> view, std::vector<ComRef<Controller>>& made, HRESULT failure) {
  // `made` is captured by reference and must outlive the returned function. All controllers made
  // share the one view.
  return [view, &made, failure](HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (!handler) return E_POINTER;
    // The request itself succeeds; the failure reaches the code only through its handler.
    if (FAILED(failure)) return handler->Invoke(failure, nullptr), S_OK;
    made.push_back(ComRef<Controller>(new Controller(parent, view)));
    handler->Invoke(S_OK, made.back().get());
    return S_OK;
  };
}

ComRef<Environment> make_library_environment(std::wstring version,
                                             std::function<void(HWND parent, WebView& view)> prepare) {
  ComRef<Environment> environment(new Environment);
  environment->version = std::move(version);
  environment->create_controller = [prepare = std::move(prepare)](
                                       HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) {
    if (!done) return E_POINTER;
    ComRef<WebView> view(new WebView);
    // Runs before the handler can see the view, so its setup is in place from the start.
    if (prepare) prepare(parent, *view.get());
    ComRef<Controller> controller(new Controller(parent, std::move(view)));
    // The local reference ends with this function, so a handler that wants the controller must
    // take its own.
    done->Invoke(S_OK, controller.get());
    return S_OK;
  };
  return environment;
}

namespace {

struct LoaderState {
  LoaderAnswer answer;
  std::vector<LoaderCall> calls;
  ComRef<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> waiting;
};

LoaderState& state() {
  static LoaderState loader;
  return loader;
}

void complete(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  const LoaderAnswer& answer = state().answer;
  handler->Invoke(answer.completion, SUCCEEDED(answer.completion) ? answer.environment.get() : nullptr);
}

}  // namespace

// Also drops a parked handler without invoking it.
void reset_loader(LoaderAnswer answer) { state() = LoaderState{std::move(answer), {}, {}}; }

const std::vector<LoaderCall>& loader_calls() { return state().calls; }

bool complete_deferred_environment() {
  // Taken out before the call, so a handler that starts another creation finds the slot free.
  auto waiting = std::move(state().waiting);
  if (!waiting) return false;
  complete(waiting.get());
  return true;
}

HRESULT STDAPICALLTYPE create_environment(PCWSTR browser_folder, PCWSTR data_folder,
                                          ICoreWebView2EnvironmentOptions* options,
                                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  LoaderCall call;
  call.browser_folder_given = browser_folder != nullptr;
  if (data_folder) call.data_folder = data_folder;
  call.options = ComRef<ICoreWebView2EnvironmentOptions>::share(options);
  // Recorded before any check, so refused calls are seen too.
  state().calls.push_back(std::move(call));
  if (!handler) return E_POINTER;
  // An immediate failure never reaches the handler.
  if (FAILED(state().answer.returned)) return state().answer.returned;
  if (state().answer.deferred)
    state().waiting = ComRef<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
  else
    complete(handler);
  return S_OK;
}

}  // namespace tesselyn::platform::windows::fake
