#include "platform/backend/main_loop.h"

#include <objbase.h>

#include <variant>

#include "platform/backend/shared_calls.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/web_view/webview2_runtime.h"

namespace tesselyn::platform {
namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr UINT kQuit = WM_APP + 2;
constexpr const wchar_t* kHiddenClass = L"TesselynHostMessages";

void run_queued_tasks(NativeApp& native) {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(native.tasks_mutex);
    batch.swap(native.tasks);
    native.wake_posted = false;
  }
  for (auto& task : batch) run_main_task(task);
}

LRESULT CALLBACK hidden_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* app = reinterpret_cast<App*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!app) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case kRunTasks:
      run_queued_tasks(*app->native);
      return 0;
    case kQuit:
      PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The end of the session takes the exit path, as a request to terminate does.
      if (wparam) request_exit(*app, 0);
      return 0;
    default:
      break;
  }
  for (auto& listener : app->native->broadcast_listeners)
    if (listener(message, wparam, lparam)) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

App* console_app = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
  App* app = console_app;
  if (!app) return FALSE;
  run_on_main(*app, [app] { request_exit(*app, 0); });
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // Closing the console, logging off and shutting down end the process once this returns: it
  // waits for the exit path, which ends the process itself.
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

namespace windows {

void listen_to_broadcasts(App& app, BroadcastListener listener) {
  app.native->broadcast_listeners.push_back(std::move(listener));
}

Done prepare_main_thread(App& app) {
  // The web view's objects live in a single-threaded apartment on the main thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return Failure{"cannot prepare the main thread for the window"};
  if (!app.native) app.native = new NativeApp;
  app.native->main_thread = GetCurrentThreadId();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW klass{};
  klass.cbSize = sizeof klass;
  klass.lpfnWndProc = hidden_window_procedure;
  klass.hInstance = instance;
  klass.lpszClassName = kHiddenClass;
  if (!RegisterClassExW(&klass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return Failure{"cannot register the main thread's window class"};
  app.native->hidden = CreateWindowExW(0, kHiddenClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (!app.native->hidden) return Failure{"cannot create the main thread's window"};
  SetWindowLongPtrW(app.native->hidden, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&app));
  return {};
}

}  // namespace windows

Done open_display(App& app) {
  if (auto prepared = windows::prepare_main_thread(app); !prepared.ok()) return prepared;
  // Without a web view there is no window to show: the user is told why before start-up fails.
  auto found = windows::find_web_view_runtime(windows::program_runtime_search());
  if (auto* problem = std::get_if<windows::RuntimeProblem>(&found)) {
    MessageBoxW(nullptr, problem->message.c_str(), L"Tesselyn", MB_OK | MB_ICONERROR);
    return Failure{problem->error};
  }
  app.native->create_environment = std::move(std::get<windows::CreateEnvironment>(found));
  return {};
}

void run_main_loop(App& app) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void quit_main_loop(App& app) {
  // PostQuitMessage acts on the calling thread only, so the main thread is asked to call it.
  PostMessageW(app.native->hidden, kQuit, 0, 0);
}

void post_to_main(App& app, std::function<void()> task) {
  NativeApp& native = *app.native;
  bool wake = false;
  {
    std::lock_guard lock(native.tasks_mutex);
    native.tasks.push_back(std::move(task));
    wake = !native.wake_posted;
    native.wake_posted = true;
  }
  if (wake && !PostMessageW(native.hidden, kRunTasks, 0, 0)) {
    // A full message queue: the next post tries again.
    std::lock_guard lock(native.tasks_mutex);
    native.wake_posted = false;
  }
}

void route_termination_requests(App& app) {
  console_app = &app;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace tesselyn::platform
