// Finding a process's dialog box on the desktop (a message box, for one), for tests that answer it.
#pragma once

#include <windows.h>

#include <string>

namespace tesselyn::platform::test {

// A dialog box of `process_id` (this process unless said) that shows, if any.
inline HWND find_dialog(DWORD process_id = GetCurrentProcessId()) {
  struct Search {
    DWORD process_id;
    HWND found = nullptr;
  } search{process_id};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[32]{};
        GetClassNameW(window, name, 32);
        auto& search = *reinterpret_cast<Search*>(data);
        if (process != search.process_id || std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace tesselyn::platform::test
