// What the desktop tests share: an application object with its main thread's loop ready, and
// keys typed as a user would.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/app_object.h"
#include "platform/backend/main_loop.h"
#include "platform/windows/native_app.h"

namespace tesselyn::platform::test {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(open_display(app, error)) << error;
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

}  // namespace tesselyn::platform::test
