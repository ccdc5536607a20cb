// The tray icon under Wine's desktop: its menu opened as the shell opens it and driven by the
// keyboard through SendInput, each choice handed to the handler.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/app_object.h"
#include "platform/backend/main_loop.h"
#include "platform/backend/notifications.h"
#include "platform/backend/tray.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/system/tray_area.h"
#include "tray/tray_icon.h"
#include "tray/tray_menu.h"
#include "desktop_test.h"

namespace tesselyn::tray {
namespace {

// Waits until a popup menu shows (the system's menu window class), then types `keys`; a menu
// still open after that is cancelled, so that a lost key fails the test instead of hanging it.
void when_a_menu_shows_type(HWND owner, std::vector<WORD> keys, bool& menu_seen) {
  HWND menu = nullptr;
  for (int i = 0; i < 500 && !(menu = FindWindowW(L"#32768", nullptr)); ++i) Sleep(10);
  menu_seen = menu != nullptr;
  Sleep(100);
  for (WORD key : keys) {
    platform::test::press(key);
    Sleep(50);
  }
  for (int i = 0; i < 200 && FindWindowW(L"#32768", nullptr); ++i) Sleep(10);
  if (FindWindowW(L"#32768", nullptr)) PostMessageW(owner, WM_CANCELMODE, 0, 0);
}

class Tray : public platform::test::DesktopTest {
 protected:
  void open_menu() {
    POINT at{200, 200};
    PostMessageW(app.native->hidden, platform::windows::kTrayMessage, MAKEWPARAM(at.x, at.y), MAKELPARAM(WM_CONTEXTMENU, 1));
  }
};

TEST_F(Tray, TheMenuItemChosenByKeyboardReachesTheHandler) {
  // The default menu: "Tesselyn is not running here" (disabled), a separator, open, quit.
  struct Case {
    const char* name;
    std::vector<WORD> keys;
    std::vector<std::string> chosen;
  } cases[] = {
      {"the last item", {VK_UP, VK_RETURN}, {"quit"}},
      {"the one above it", {VK_UP, VK_UP, VK_RETURN}, {"open"}},
      {"the disabled first line cannot be chosen", {VK_DOWN, VK_RETURN}, {}},
      {"escape chooses nothing", {VK_ESCAPE}, {}},
  };
  std::vector<std::string> chosen;
  bool hosted = false;
  auto start = tray_start(app, TrayTheme::light, [&] { hosted = true; });
  start.on_menu_item = [&](const std::string& id) { chosen.push_back(id); };
  auto icon = platform::windows::install_tray_icon(app, std::move(start));
  EXPECT_TRUE(hosted) << "Wine's desktop has a notification area";
  for (const Case& c : cases) {
    chosen.clear();
    bool menu_seen = false;
    std::thread typist([&] {
      when_a_menu_shows_type(app.native->hidden, c.keys, menu_seen);
      // The menu ran inside the click's message: the loop ends once it closed.
      platform::post_to_main(app, [&] { platform::quit_main_loop(app); });
    });
    open_menu();
    run_main_loop(app);
    typist.join();
    EXPECT_TRUE(menu_seen) << c.name;
    EXPECT_EQ(chosen, c.chosen) << c.name;
  }
}

TEST_F(Tray, AMenuTextShowsAnAmpersandAsItself) {
  auto icon = platform::windows::install_tray_icon(app, tray_start(app, TrayTheme::dark, nullptr));
  TrayState state;
  set_tray_menu(*icon, tray_menu_items(state));
  wchar_t text[128]{};
  GetMenuStringW(icon->menu, 0, text, 128, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text).find(L'&'), std::wstring::npos) << "the info line has no ampersand";
  EXPECT_EQ(GetMenuItemCount(icon->menu), static_cast<int>(tray_menu_items(state).size()));
}

TEST_F(Tray, ABalloonShowsOnceTheIconExists) {
  auto icon = platform::windows::install_tray_icon(app, tray_start(app, TrayTheme::light, nullptr));
  const auto shown = platform::show_notification("Tesselyn", "Model ready", "llama & friends");
  EXPECT_TRUE(shown.ok()) << shown.error();
}

}  // namespace
}  // namespace tesselyn::tray
