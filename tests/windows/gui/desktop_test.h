// What the desktop tests share: an application object with its main thread's loop ready, and
// keys typed as a user would.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "find_dialog.h"
#include "platform/app_object.h"
#include "platform/backend/main_loop.h"
#include "platform/windows/system/native_app.h"

namespace tesselyn::platform::test {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto prepared = windows::prepare_main_thread(app);
    ASSERT_TRUE(prepared.ok()) << prepared.error();
    app.loop_running = true;
  }
  void TearDown() override {
    DestroyWindow(app.native->hidden);
    delete app.native;
    app.native = nullptr;
  }
  App app;
};

// Presses and lets go of `key` in the window that has the keyboard.
inline void press(WORD key) {
  INPUT keys[2]{};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = key;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

// Waits for a dialog of `process_id`, brings it forward, presses `key` and gives its caption (empty when none
// showed); a dialog still open after that is closed, so that a lost key fails the test instead
// of hanging it.
inline std::wstring answer_dialog_of(DWORD process_id, WORD key) {
  HWND dialog = nullptr;
  for (int i = 0; i < 1000 && !(dialog = find_dialog(process_id)); ++i) Sleep(10);
  if (!dialog) return L"";
  wchar_t caption[256]{};
  GetWindowTextW(dialog, caption, 256);
  Sleep(300);
  SetForegroundWindow(dialog);
  press(key);
  for (int i = 0; i < 300 && IsWindow(dialog); ++i) Sleep(10);
  if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
  return caption;
}

// The same for a dialog of this process.
inline std::wstring answer_dialog_with(WORD key) { return answer_dialog_of(GetCurrentProcessId(), key); }

}  // namespace tesselyn::platform::test
