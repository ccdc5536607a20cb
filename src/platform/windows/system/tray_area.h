// The tray icon's mechanics on Windows: Shell_NotifyIcon on the main thread's hidden window, a
// popup menu on click, the icon added again when the taskbar starts anew.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/tray.h"

namespace tesselyn::tray {

struct TrayIcon {
  HWND window = nullptr;  // the main thread's hidden window receives the icon's messages
  HMENU menu = nullptr;
  std::vector<std::string> item_ids;  // menu command n is item_ids[n - 1]
  std::array<HICON, 4> pictures{};  // by look_index
  std::size_t picture = 0;
  std::wstring tooltip;
  bool added = false;
  std::function<void()> on_hosted;
  std::function<void(const std::string& id)> on_menu_item;
};

}  // namespace tesselyn::tray

namespace tesselyn::platform::windows {

// The message the shell sends for the icon's clicks (version 4: the event in the low word of
// lParam, the icon's id in the high word, the pointer's position in wParam).
inline constexpr UINT kTrayMessage = WM_APP + 20;

// Makes the icon as `start` describes and adds it to the taskbar (now, or once the taskbar says
// it started). Main thread.
std::shared_ptr<tray::TrayIcon> install_tray_icon(App& app, tray::TrayStart start);

}  // namespace tesselyn::platform::windows
