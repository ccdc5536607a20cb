// The Win32 part of the application object: the main thread's hidden window, its task queue and
// the window "main" with its web view.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/app_object.h"
#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {

struct WebViewHost;  // the window "main" and its web view (main_window.h)

// Broadcast messages that the hidden window receives are handed on here (the tray listens for
// "TaskbarCreated"); a listener returns true when the message was its own.
using BroadcastListener = std::function<bool(UINT message, WPARAM, LPARAM)>;

}  // namespace tesselyn::platform::windows

namespace tesselyn::platform {

struct NativeApp {
  DWORD main_thread = 0;
  // A hidden top-level window: it takes the posted tasks and, unlike a message-only window,
  // also the broadcasts (the session's end, the taskbar's restart).
  HWND hidden = nullptr;

  std::mutex tasks_mutex;
  std::deque<std::function<void()>> tasks;
  bool wake_posted = false;  // one wake message stands for every queued task: the queue cannot overflow

  std::vector<windows::BroadcastListener> broadcast_listeners;  // main thread only

  std::shared_ptr<windows::WebViewHost> view;
  // How the window's web view environment is made: found when the display opened.
  webview2::CreateEnvironment create_environment;
};

}  // namespace tesselyn::platform

namespace tesselyn::platform::windows {

// The main thread's part of open_display: its apartment, its hidden window and task queue,
// without asking for a web view. Main thread, once.
Done prepare_main_thread(App& app);

// Main thread.
void listen_to_broadcasts(App& app, BroadcastListener listener);

}  // namespace tesselyn::platform::windows
