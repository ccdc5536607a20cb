#include "platform/windows/system/tray_area.h"

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend/notifications.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {
namespace {

using tray::TrayIcon;

constexpr UINT kIconId = 1;

// The icon as the shell knows it, for balloons from any thread; set once the icon exists.
std::mutex shown_mutex;
HWND shown_window = nullptr;

// Copies `text` into a fixed field of the shell's record, cut to fit with its terminator.
template <std::size_t N>
void copy_field(wchar_t (&field)[N], const std::wstring& text) {
  const std::size_t length = std::min(text.size(), N - 1);
  text.copy(field, length);
  field[length] = L'\0';
}

NOTIFYICONDATAW icon_record(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kIconId;
  return data;
}

// Adds the icon to the taskbar; false when there is no taskbar (yet).
bool add_icon(TrayIcon& icon) {
  NOTIFYICONDATAW data = icon_record(icon.window);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = icon.pictures[icon.picture];
  copy_field(data.szTip, icon.tooltip);
  Shell_NotifyIconW(NIM_DELETE, &data);  // a taskbar that restarted may still know the old one
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  icon.added = true;
  {
    std::lock_guard lock(shown_mutex);
    shown_window = icon.window;
  }
  if (auto hosted = std::exchange(icon.on_hosted, nullptr)) hosted();
  return true;
}

void modify_icon(TrayIcon& icon, UINT flags) {
  if (!icon.added) return;
  NOTIFYICONDATAW data = icon_record(icon.window);
  data.uFlags = flags | NIF_SHOWTIP;
  data.hIcon = icon.pictures[icon.picture];
  copy_field(data.szTip, icon.tooltip);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

// A picture of the icon from the shared drawing: 32-bit colour with its alpha, and a mask.
HICON make_picture(const std::vector<std::uint8_t>& rgba) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = tray::icon_width;
  header.bV5Height = -tray::icon_height;  // top-down rows, as drawn
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {  // RGBA to BGRA
    out[i] = rgba[i + 2];
    out[i + 1] = rgba[i + 1];
    out[i + 2] = rgba[i];
    out[i + 3] = rgba[i + 3];
  }
  HBITMAP mask = CreateBitmap(tray::icon_width, tray::icon_height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON picture = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return picture;
}

void show_menu(TrayIcon& icon, int x, int y) {
  if (!icon.menu) return;
  // The menu closes when the user clicks elsewhere only if its window is in the foreground.
  SetForegroundWindow(icon.window);
  const UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON |
                     (GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
  const int chosen = TrackPopupMenuEx(icon.menu, flags, x, y, icon.window, nullptr);
  PostMessageW(icon.window, WM_NULL, 0, 0);
  if (chosen > 0 && static_cast<std::size_t>(chosen) <= icon.item_ids.size())
    icon.on_menu_item(icon.item_ids[chosen - 1]);
}

}  // namespace

std::shared_ptr<TrayIcon> install_tray_icon(App& app, tray::TrayStart start) {
  auto icon = std::make_shared<TrayIcon>();
  icon->on_menu_item = std::move(start.on_menu_item);
  icon->window = app.native->hidden;
  icon->on_hosted = std::move(start.on_hosted);
  for (std::size_t i = 0; i < start.pictures.size(); ++i) icon->pictures[i] = make_picture(start.pictures[i].rgba);
  icon->picture = tray::look_index(start.look);
  icon->tooltip = to_wide_lossy(start.tooltip);
  tray::set_tray_menu(*icon, start.menu);
  const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
  // The icon lives as long as the process, so the listener's pointer stays good.
  TrayIcon* raw = icon.get();
  listen_to_broadcasts(app, [raw, taskbar_created](UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == taskbar_created) {
      // A taskbar that started after us (a start at login) or restarted: the icon goes back.
      add_icon(*raw);
      return true;
    }
    if (message != kTrayMessage || HIWORD(lparam) != kIconId) return false;
    switch (LOWORD(lparam)) {
      case WM_CONTEXTMENU:
      case NIN_SELECT:
      case NIN_KEYSELECT:
        show_menu(*raw, static_cast<short>(LOWORD(wparam)), static_cast<short>(HIWORD(wparam)));
        break;
      default:
        break;
    }
    return true;
  });
  add_icon(*icon);  // without a taskbar yet, "TaskbarCreated" adds it later
  return icon;
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::tray {

void set_tray_menu(TrayIcon& icon, const std::vector<TrayMenuItem>& items) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  std::vector<std::string> ids;
  for (const TrayMenuItem& item : items) {
    if (item.separator()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // "&" marks an access key in a menu text: doubled, it shows as itself.
    std::wstring text;
    for (wchar_t c : platform::windows::to_wide_lossy(item.text)) {
      text += c;
      if (c == L'&') text += L'&';
    }
    ids.push_back(item.id);
    AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), ids.size(), text.c_str());
  }
  if (icon.menu) DestroyMenu(icon.menu);
  icon.menu = menu;
  icon.item_ids = std::move(ids);
}

void set_tray_tooltip(TrayIcon& icon, const std::string& text) {
  icon.tooltip = platform::windows::to_wide_lossy(text);
  platform::windows::modify_icon(icon, NIF_TIP);
}

void set_tray_picture(TrayIcon& icon, TrayLook look) {
  icon.picture = look_index(look);
  platform::windows::modify_icon(icon, NIF_ICON);
}

}  // namespace tesselyn::tray

namespace tesselyn::platform {

Done show_notification(const std::string& product, const std::string& title, const std::string& body) {
  // Notifications are the tray icon's balloons: without the icon there is nowhere to show one.
  HWND window;
  {
    std::lock_guard lock(windows::shown_mutex);
    window = windows::shown_window;
  }
  if (!window) return Failure{"notification not shown: no tray icon"};
  NOTIFYICONDATAW data = windows::icon_record(window);
  data.uFlags = NIF_INFO | NIF_SHOWTIP;
  data.dwInfoFlags = NIIF_INFO;
  windows::copy_field(data.szInfoTitle, windows::to_wide_lossy(title.empty() ? product : title));
  windows::copy_field(data.szInfo, windows::to_wide_lossy(body.empty() ? " " : body));  // an empty text takes a balloon away
  if (!Shell_NotifyIconW(NIM_MODIFY, &data)) return Failure{"notification not shown: the taskbar refused it"};
  return {};
}

}  // namespace tesselyn::platform
