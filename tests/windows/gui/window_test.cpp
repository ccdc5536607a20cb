// The window "main": made from its configuration with the context's icon, its web view made
// through the loader (a function of this process standing in for the loader library) with the
// page's settings and limits before the page loads; closing kept or not; the view following the
// window's size; failures and late completions leaving the window whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "desktop_test.h"
#include "fake_web_view_host.h"
#include "platform/app_object.h"
#include "platform/app_run.h"
#include "platform/backend/window.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/system/wide_text.h"
#include "platform/windows/web_view/main_window.h"
#include "platform/windows/web_view/webview2_loader.h"
#include "platform/windows/web_view/webview2_options.h"
#include "platform/windows/web_view/window_icon.h"

namespace tesselyn::platform {
namespace {

using tesselyn::platform::windows::ComRef;
namespace fake = tesselyn::platform::windows::fake;
using namespace webview2;

constexpr const wchar_t* kDataFolder = L"C:\\users\\tester\\AppData\\Local\\ai.tesselyn.test";

config::WindowConfig window_config() {
  config::WindowConfig config;
  config.title = "Tesselyn — test";
  config.width = 640;
  config.height = 480;
  config.url = "index.html";
  config.center = true;
  return config;
}

// Lets the window's posted and sent messages run.
void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

class MainWindow : public test::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    environment->create_controller = fake::make_controllers(view, controllers);
    fake::LoaderAnswer answer;
    answer.environment = environment;
    fake::reset_loader(answer);
  }
  void TearDown() override {
    if (HWND window = hwnd()) DestroyWindow(window);
    pump();
    DesktopTest::TearDown();
  }
  HWND hwnd() { return app.native->view ? app.native->view->window : nullptr; }
  bool create(const config::WindowConfig& config = window_config()) {
    return windows::create_main_window(app, config, {fake::create_environment, kDataFolder});
  }
  windows::WebViewHost& host() { return *app.native->view; }

  ComRef<fake::WebView> view{new fake::WebView};
  ComRef<fake::Environment> environment{new fake::Environment};
  std::vector<ComRef<fake::Controller>> controllers;
};

TEST_F(MainWindow, IsMadeFromItsConfigurationWithTheProgramsIcon) {
  // A context whose icon has four pixels of their own (one see-through, one half so).
  auto context = std::make_shared<config::AppContext>();
  context->default_window_icon =
      config::RgbaImage{2, 2, {200, 10, 20, 255, 0, 0, 0, 0, 30, 40, 250, 128, 90, 160, 60, 255}};
  app.context = context;
  ASSERT_TRUE(create());
  ASSERT_TRUE(main_window_exists(app));
  wchar_t title[64]{};
  GetWindowTextW(hwnd(), title, 64);
  EXPECT_EQ(std::wstring(title), L"Tesselyn — test");
  RECT client{};
  GetClientRect(hwnd(), &client);
  EXPECT_EQ(client.right - client.left, 640);
  EXPECT_EQ(client.bottom - client.top, 480);
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME) << "resizable";
  EXPECT_TRUE(style & WS_CAPTION) << "decorated";
  // The window's icon is the context's default window icon, pixel for pixel.
  const HICON shown = reinterpret_cast<HICON>(SendMessageW(hwnd(), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd(), WM_GETICON, ICON_SMALL, 0)), shown);
  const auto& icon = *app.context->default_window_icon;
  const auto read = tesselyn::platform::windows::icon_pixels(shown, {icon.width, icon.height});
  ASSERT_TRUE(std::holds_alternative<RgbaPixels>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<RgbaPixels>(read).rgba, icon.rgba);
  // Centred on the work area.
  RECT frame{}, work{};
  GetWindowRect(hwnd(), &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST_F(MainWindow, FixedUndecoratedHiddenWindowsAreMadeSo) {
  config::WindowConfig config = window_config();
  config.resizable = false;
  config.decorations = false;
  config.visible = false;
  config.skip_taskbar = true;
  ASSERT_TRUE(create(config));
  const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(IsWindowVisible(hwnd()));
  RECT client{};
  GetClientRect(hwnd(), &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
}

TEST_F(MainWindow, TheLoaderGetsOurOptionsAndProfileFolderAndThePageLoadsLast) {
  ASSERT_TRUE(create());
  ASSERT_EQ(fake::loader_calls().size(), 1u);
  const fake::LoaderCall& call = fake::loader_calls()[0];
  EXPECT_FALSE(call.browser_folder_given) << "the installed runtime";
  EXPECT_EQ(call.data_folder, std::wstring(kDataFolder));
  // The options are ours: they register the application's scheme.
  ASSERT_TRUE(call.options);
  const auto schemes = tesselyn::platform::windows::query<ICoreWebView2EnvironmentOptions4>(call.options.get());
  ASSERT_TRUE(schemes);
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  ASSERT_EQ(schemes->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
  ASSERT_EQ(count, 1u);
  LPWSTR name = nullptr;
  registrations[0]->get_SchemeName(&name);
  EXPECT_EQ(fake::take_task_string(name), windows::kSchemeName);
  registrations[0]->Release();
  CoTaskMemFree(registrations);

  // One controller, in this window, filling it.
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(controllers[0]->parent, hwnd());
  RECT client{};
  GetClientRect(hwnd(), &client);
  ASSERT_FALSE(controllers[0]->bounds.empty());
  EXPECT_TRUE(EqualRect(&controllers[0]->bounds.back(), &client));

  // Settings: no status bar, developer tools or host objects; the default menu stays.
  EXPECT_FALSE(view->settings->IsStatusBarEnabled);
  EXPECT_FALSE(view->settings->AreDevToolsEnabled);
  EXPECT_FALSE(view->settings->AreHostObjectsAllowed);
  EXPECT_TRUE(view->settings->AreDefaultContextMenusEnabled);
  EXPECT_TRUE(view->settings->IsScriptEnabled);
  EXPECT_TRUE(view->settings->IsWebMessageEnabled);

  // The page, once, after everything that must be in place before it.
  EXPECT_EQ(view->navigations, std::vector<std::wstring>{L"tesselyn://localhost/index.html"});
  ASSERT_FALSE(view->calls.empty());
  EXPECT_EQ(view->calls.back(), "Navigate");
  for (const auto event : {fake::Event::navigation_starting, fake::Event::frame_navigation_starting,
                           fake::Event::new_window_requested, fake::Event::content_loading,
                           fake::Event::web_resource_requested, fake::Event::web_message_received,
                           fake::Event::permission_requested})
    EXPECT_EQ(view->handler_count(event), 1u) << static_cast<int>(event);
  // The page's microphone request is answered by the window's handler.
  view->source = L"tesselyn://localhost/index.html";
  ComRef<fake::PermissionRequestedEventArgs> asked(
      new fake::PermissionRequestedEventArgs(L"tesselyn://localhost/index.html", PermissionKind::microphone));
  view->fire(fake::Event::permission_requested, asked.get());
  EXPECT_EQ(asked->state, PermissionState::allow);
  EXPECT_FALSE(view->filters.empty()) << "the application's assets are served";
  EXPECT_FALSE(view->document_scripts.empty()) << "the bridge is in place";
}

TEST_F(MainWindow, TheViewFollowsTheWindowsSize) {
  ASSERT_TRUE(create());
  ASSERT_EQ(controllers.size(), 1u);
  SetWindowPos(hwnd(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(hwnd(), &client);
  EXPECT_GT(client.right, 640);
  EXPECT_TRUE(EqualRect(&controllers[0]->bounds.back(), &client));
  // Minimised, the page keeps the size it comes back to.
  const std::size_t before = controllers[0]->bounds.size();
  ShowWindow(hwnd(), SW_MINIMIZE);
  EXPECT_EQ(controllers[0]->bounds.size(), before);
  ShowWindow(hwnd(), SW_RESTORE);
  GetClientRect(hwnd(), &client);
  EXPECT_TRUE(EqualRect(&controllers[0]->bounds.back(), &client));
}

TEST_F(MainWindow, AKeptWindowHidesOnCloseAndAnotherIsDestroyedAndEndsTheLoop) {
  ASSERT_TRUE(create());
  bool keep = true;
  int asked = 0;
  app.window_event = [&](App&, WindowEvent& event) {
    if (event.kind != WindowEvent::Kind::close_requested) return;
    ++asked;
    event.prevent_close = keep;
  };
  const HWND window = hwnd();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(main_window_exists(app));
  EXPECT_EQ(controllers[0]->closes, 0);

  keep = false;
  app.exit_code = 7;
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(main_window_exists(app));
  EXPECT_EQ(controllers[0]->closes, 1) << "the web view is closed with its window";
  EXPECT_EQ(app.exit_code.load(), 0) << "the window's end asks for the exit";
  run_main_loop(app);  // ends at once: the exit request stopped it
  // Nothing is left to show or hide.
  show_window(app);
  hide_window(app);
}

TEST_F(MainWindow, ShowRestoresAndBringsForwardAndHideHides) {
  config::WindowConfig config = window_config();
  config.visible = false;
  ASSERT_TRUE(create(config));
  show_window(app);
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  EXPECT_EQ(GetForegroundWindow(), hwnd());

  ShowWindow(hwnd(), SW_MINIMIZE);
  hide_window(app);
  EXPECT_FALSE(IsWindowVisible(hwnd()));
  show_window(app);
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  EXPECT_FALSE(IsIconic(hwnd()));
  EXPECT_EQ(GetForegroundWindow(), hwnd());
  EXPECT_EQ(GetFocus(), hwnd());
  hide_window(app);
  EXPECT_FALSE(IsWindowVisible(hwnd()));
}

TEST_F(MainWindow, ANewTopLevelPageBeginsANewPageAndRefusalsReachTheOpenersPath) {
  ASSERT_TRUE(create());
  const auto page = app.page.load();
  view->fire(fake::Event::content_loading, nullptr);
  EXPECT_EQ(app.page.load(), page + 1);

  // A scheme the opener does not take: only the refusal's trace, nothing opens.
  testing::internal::CaptureStdout();
  ComRef<fake::NavigationStartingEventArgs> args(new fake::NavigationStartingEventArgs(L"ftp://files.example/x"));
  view->fire(fake::Event::navigation_starting, args.get());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(args->cancel);
  EXPECT_NE(printed.find("TESSELYN-TEST-EVENT refused navigation ftp://files.example/x"), std::string::npos) << printed;
}

enum class Failing { loader_call, environment, controller };

TEST_F(MainWindow, AWebViewThatCannotBeMadeLeavesAnEmptyWindow) {
  for (const Failing failing : {Failing::loader_call, Failing::environment, Failing::controller}) {
    SCOPED_TRACE(static_cast<int>(failing));
    fake::LoaderAnswer answer;
    answer.environment = environment;
    if (failing == Failing::loader_call) answer.returned = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (failing == Failing::environment) answer.completion = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    environment->create_controller =
        fake::make_controllers(view, controllers, failing == Failing::controller ? E_ACCESSDENIED : S_OK);
    fake::reset_loader(answer);
    ASSERT_TRUE(create());
    EXPECT_TRUE(main_window_exists(app));
    EXPECT_TRUE(IsWindowVisible(hwnd()));
    EXPECT_FALSE(host().controller);
    EXPECT_FALSE(host().view);
    EXPECT_TRUE(controllers.empty());
    EXPECT_TRUE(view->navigations.empty());
    // The window still behaves: it follows its size and closes.
    SetWindowPos(hwnd(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
    DestroyWindow(hwnd());
    EXPECT_FALSE(main_window_exists(app));
    pump();
  }
}

TEST_F(MainWindow, ACompletionAfterTheWindowClosedTouchesNothing) {
  // The environment comes late.
  fake::LoaderAnswer answer;
  answer.environment = environment;
  answer.deferred = true;
  fake::reset_loader(answer);
  ASSERT_TRUE(create());
  DestroyWindow(hwnd());
  ASSERT_TRUE(fake::complete_deferred_environment());
  EXPECT_TRUE(controllers.empty()) << "no controller is asked for a window that is gone";
  pump();

  // The controller comes late: the runtime's view is closed at once, the page never loads.
  ComRef<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> waiting;
  environment->create_controller = [&](HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    waiting = ComRef<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
    return S_OK;
  };
  answer.deferred = false;
  fake::reset_loader(answer);
  ASSERT_TRUE(create());
  ASSERT_TRUE(waiting);
  DestroyWindow(hwnd());
  ComRef<fake::Controller> late(new fake::Controller(nullptr, view));
  EXPECT_EQ(waiting->Invoke(S_OK, late.get()), S_OK);
  EXPECT_EQ(late->closes, 1);
  EXPECT_TRUE(view->navigations.empty());
  EXPECT_EQ(view->handler_count(fake::Event::navigation_starting), 0u);
  pump();
}

TEST_F(MainWindow, TheLoaderLibrarysEnvironmentMakesTheViewThatShowsThePage) {
  // The stand-in library beside the tests, loaded as the program loads the real one.
  SetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", L"130.0.2849.80");
  auto loaded = windows::load_webview2_loader(tesselyn::platform::windows::to_wide_lossy(FAKE_WEBVIEW2_DIR "/WebView2Loader.dll"));
  auto* loader = std::get_if<windows::WebView2Loader>(&loaded);
  ASSERT_NE(loader, nullptr);
  // As in the program, the library stays loaded: objects it made may outlive the window.
  loader->library.release();
  ASSERT_TRUE(windows::create_main_window(app, window_config(), {loader->create_environment, kDataFolder}));
  ASSERT_TRUE(host().controller);
  ASSERT_TRUE(host().view);
  const ComRef<ICoreWebView2Controller> controller = host().controller;
  // The library's objects are the fakes' own: read what the view was asked to show.
  const auto* shown = static_cast<fake::WebView*>(host().view.get());
  EXPECT_EQ(shown->navigations, std::vector<std::wstring>{L"tesselyn://localhost/index.html"});
  EXPECT_FALSE(shown->settings->AreHostObjectsAllowed);
  DestroyWindow(hwnd());
  EXPECT_EQ(static_cast<fake::Controller*>(controller.get())->closes, 1) << "closed with the window";
  SetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", nullptr);
}

}  // namespace
}  // namespace tesselyn::platform
