/*
 * Creates the main window, answers its messages, and shows or hides it for the rest of the
 * program. The App pointer passed at creation is stored in the window, and the window procedure
 * reads it back for each message. The window handle, icon and web view controller live in a shared
 * host under app.native->view, which is filled before the window is created and emptied when it is
 * destroyed. Closing either hides the window or destroys it, and destruction is what asks the
 * program to exit.
 */
#include "platform/backend/window.h"

#include <cstdio>

#include "platform/app_object.h"
#include "platform/backend/shared_calls.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/system/wide_text.h"
#include "platform/windows/web_view/main_window.h"
#include "platform/windows/web_view/window_icon.h"

namespace tesselyn::platform {
namespace {

constexpr const wchar_t* kWindowClass = L"TesselynMainWindow";

// Null before the window is created and again once WM_DESTROY has moved the host out, so showing
// or hiding at those times does nothing.
HWND main_hwnd(App& app) {
  return app.native && app.native->view ? app.native->view->window : nullptr;
}

void fit_view_to_window(HWND window, windows::WebViewHost& host) {
  if (!host.controller) return;
  RECT bounds{};
  GetClientRect(window, &bounds);
  host.controller->put_Bounds(bounds);
}

LRESULT CALLBACK main_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE brings the pointer given to CreateWindowExW. Messages that arrive earlier find no
  // App and get the default handling. This message itself goes on to DefWindowProcW, whose result
  // lets the creation continue.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* app = reinterpret_cast<App*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!app) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_CLOSE:
      // A true answer keeps the window and its page alive but hidden. Returning 0 in both cases
      // matters, because the default handling of WM_CLOSE would destroy the window regardless.
      if (window_close_requested(*app))
        hide_window(*app);
      else
        DestroyWindow(window);
      return 0;
    case WM_SIZE:
      // A minimised window keeps its page laid out for the size it comes back to.
      if (wparam != SIZE_MINIMIZED && app->native->view) fit_view_to_window(window, *app->native->view);
      return 0;
    case WM_DESTROY:
      // The host is moved out before Close runs, so a message that arrives meanwhile finds no view
      // and main_hwnd already reports no window.
      if (auto host = std::move(app->native->view); host && host->controller) host->controller->Close();
      // The window is really gone: the event loop ends and the exit path runs.
      request_exit(*app, 0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool register_window_class(HINSTANCE instance) {
  WNDCLASSEXW klass{};
  klass.cbSize = sizeof klass;
  klass.lpfnWndProc = main_window_procedure;
  klass.hInstance = instance;
  klass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  klass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  klass.lpszClassName = kWindowClass;
  // A class left registered by an earlier call counts as success, so the function can be called
  // again.
  return RegisterClassExW(&klass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

struct Styles {
  DWORD style;
  DWORD extended;
};

// The maximise box needs both resizable and maximizable, while the minimise box depends on its own
// flag alone. WS_VISIBLE is left out, so the window stays hidden until create_main_window shows
// it.
Styles styles_of(const config::WindowConfig& config) {
  DWORD style = config.decorations ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_POPUP;
  if (config.resizable) style |= WS_THICKFRAME;
  if (config.resizable && config.maximizable) style |= WS_MAXIMIZEBOX;
  if (config.minimizable) style |= WS_MINIMIZEBOX;
  DWORD extended = 0;
  if (config.skip_taskbar) extended |= WS_EX_TOOLWINDOW;
  if (config.always_on_top) extended |= WS_EX_TOPMOST;
  if (!config.focusable) extended |= WS_EX_NOACTIVATE;
  return {style, extended};
}

struct Placement {
  int x, y, width, height;
};

// The configured size is the page's (the client area's); the frame comes on top. Centred on the
// primary monitor's work area when asked, else where the system puts a new window.
Placement placement_of(const config::WindowConfig& config, const Styles& styles) {
  // The rectangle grows outwards from the origin, so left and top turn negative and the size must
  // be taken as a difference. With borders of 8 and a caption side of 31, a page of 800 by 600
  // becomes (-8, -31, 808, 608), an outer size of 816 by 639.
  RECT frame{0, 0, static_cast<LONG>(config.width), static_cast<LONG>(config.height)};
  AdjustWindowRectEx(&frame, styles.style, FALSE, styles.extended);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (!config.center) return {CW_USEDEFAULT, CW_USEDEFAULT, width, height};
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // For that 816 by 639 window in a work area of 1920 by 1040 at the origin, x is (1920 - 816) / 2
  // = 552 and y is (1040 - 639) / 2 = 200.
  return {static_cast<int>(work.left + (work.right - work.left - width) / 2),
          static_cast<int>(work.top + (work.bottom - work.top - height) / 2), width, height};
}

}  // namespace

namespace windows {

bool create_main_window(App& app, const config::WindowConfig& config, const WebViewSource& source) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!register_window_class(instance)) {
    std::fprintf(stderr, "tesselyn: cannot register the window's class: %s\n",
                 tesselyn::platform::windows::error_text(GetLastError()).c_str());
    return false;
  }
  const Styles styles = styles_of(config);
  const Placement place = placement_of(config, styles);
  auto host = std::make_shared<WebViewHost>();
  // Must come before CreateWindowExW, which sends messages to the window procedure before it
  // returns. Until then host->window is still null.
  app.native->view = host;
  // The window keeps the address of `app` as a raw pointer, so the App must stay in place for as
  // long as the window exists.
  host->window = CreateWindowExW(styles.extended, kWindowClass, tesselyn::platform::windows::to_wide_lossy(config.title).c_str(),
                                 styles.style, place.x, place.y, place.width, place.height, nullptr, nullptr, instance,
                                 &app);
  if (!host->window) {
    app.native->view.reset();
    std::fprintf(stderr, "tesselyn: cannot create the window: %s\n",
                 tesselyn::platform::windows::error_text(GetLastError()).c_str());
    return false;
  }
  // The context's icon, in the title bar and the taskbar; without one (a program without the icon
  // resource) the system's default shows.
  if (app.context && app.context->default_window_icon) {
    const auto& icon = *app.context->default_window_icon;
    // WM_SETICON passes on only the handle; the host owns the icon and has to keep it while the
    // window uses it.
    host->icon = tesselyn::platform::windows::icon_from_pixels(RgbaPixels{icon.width, icon.height, icon.rgba});
    for (const WPARAM kind : {ICON_BIG, ICON_SMALL})
      SendMessageW(host->window, WM_SETICON, kind, reinterpret_cast<LPARAM>(host->icon.get()));
  }
  // Greys the close command in this window's own copy of the system menu. A WM_CLOSE sent by other
  // means still reaches the window procedure.
  if (!config.closable)
    EnableMenuItem(GetSystemMenu(host->window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
  start_web_view(app, host, source, tesselyn::platform::windows::to_wide_lossy("tesselyn://localhost/" + config.url));
  if (config.visible) {
    ShowWindow(host->window, config.maximized ? SW_SHOWMAXIMIZED : config.focus ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (config.focus) SetForegroundWindow(host->window);
  }
  return true;
}

}  // namespace windows

bool main_window_exists(App& app) { return main_hwnd(app) != nullptr; }

void show_window(App& app) {
  const HWND window = main_hwnd(app);
  if (!window) return;
  // SW_SHOW reveals a hidden window but leaves a minimised one minimised, hence the separate
  // restore before it is brought to the front.
  ShowWindow(window, SW_SHOW);
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  SetFocus(window);
}

void hide_window(App& app) {
  if (const HWND window = main_hwnd(app)) ShowWindow(window, SW_HIDE);
}

}  // namespace tesselyn::platform
