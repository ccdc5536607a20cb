// The main thread's loop: tasks from any thread, in order, on the main thread; the loop's end
// from any thread; the session's end taking the exit path.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/app_object.h"
#include "platform/backend/main_loop.h"
#include "platform/windows/system/native_app.h"
#include "desktop_test.h"

namespace tesselyn::platform {
namespace {

// Each test queues work with post_to_main or run_on_main, enters run_main_loop on the test's own
// thread, and checks what the work left behind once the loop returns. Something queued must
// therefore end the loop through quit_main_loop, request_exit or a session end, or the test would
// hang. Work queued before the loop starts waits for it, so most set-up comes before the call. The
// last test needs no loop: it opens the display without a web view runtime while a second thread
// answers the message box.
class MainLoop : public test::DesktopTest {};

struct Ran {
  int thread;
  int sequence;
  DWORD on_thread;
};

TEST_F(MainLoop, TasksFromManyThreadsRunOnTheMainThreadEachInItsOrder) {
  // More tasks than a thread's message queue holds (10,000 posted messages).
  constexpr int kThreads = 4, kEach = 6000;
  // Needs no lock: the tasks append on the main thread, and the checks read it after the loop has
  // returned.
  std::vector<Ran> ran;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        post_to_main(app, [&ran, t, i] { ran.push_back({t, i, GetCurrentThreadId()}); });
    });
  // Joining the posters here leaves the main thread free to run the loop. The quit comes after the
  // last post, so all 24,000 tasks are queued ahead of it.
  std::thread ender([&] {
    for (auto& poster : posters) poster.join();
    quit_main_loop(app);
  });
  run_main_loop(app);
  ender.join();

  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kEach));
  // The next sequence number due from each poster. Threads may interleave, so (0,0), (1,0), (0,1)
  // passes, but (0,1) before (0,0) fails.
  std::vector<int> next(kThreads, 0);
  for (const Ran& r : ran) {
    EXPECT_EQ(r.on_thread, GetCurrentThreadId());
    ASSERT_EQ(r.sequence, next[r.thread]) << "thread " << r.thread << " out of order";
    ++next[r.thread];
  }
}

TEST_F(MainLoop, ATaskPostedByATaskRunsAfterIt) {
  std::vector<std::string> order;
  // The inner task is posted before "outer" is recorded, so running it on the spot would reverse
  // the order.
  post_to_main(app, [&] {
    post_to_main(app, [&] {
      order.push_back("inner");
      quit_main_loop(app);
    });
    order.push_back("outer");
  });
  run_main_loop(app);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(MainLoop, AnExitRequestEndsTheLoopWithItsCode) {
  // The join comes before the loop starts, so run_on_main must return without waiting for its
  // task.
  std::thread([&] { run_on_main(app, [&] { request_exit(app, 3); }); }).join();
  run_main_loop(app);
  EXPECT_EQ(app.exit_code.load(), 3);
}

TEST_F(MainLoop, AnExceptionLeavingATaskDoesNotEndTheLoop) {
  bool later = false;
  run_on_main(app, [] { throw std::runtime_error("the page sent nonsense"); });
  // The loop's own posting guards every task, not only those that went through run_on_main.
  post_to_main(app, [] { throw std::runtime_error("a backend's task failed"); });
  run_on_main(app, [&] {
    later = true;
    quit_main_loop(app);
  });
  run_main_loop(app);
  EXPECT_TRUE(later);
}

TEST_F(MainLoop, TheSessionsEndTakesTheExitPathAndACancelledEndDoesNot) {
  app.exit_code = 9;
  std::vector<int> codes_seen;
  post_to_main(app, [&] {
    // A logoff that another program cancelled: the program goes on.
    SendMessageW(app.native->hidden, WM_ENDSESSION, FALSE, 0);
    // Reading the code in a further task shows that the loop outlived the cancelled end.
    post_to_main(app, [&] {
      codes_seen.push_back(app.exit_code);
      SendMessageW(app.native->hidden, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    });
  });
  run_main_loop(app);
  EXPECT_EQ(codes_seen, std::vector<int>{9});
  EXPECT_EQ(app.exit_code.load(), 0);
}

TEST_F(MainLoop, BroadcastsReachTheirListeners) {
  // The system assigns this number at run time, so it cannot be a constant.
  const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
  int heard = 0;
  windows::listen_to_broadcasts(app, [&, taskbar_created](UINT message, WPARAM, LPARAM) {
    if (message != taskbar_created) return false;
    ++heard;
    quit_main_loop(app);
    return true;
  });
  PostMessageW(app.native->hidden, taskbar_created, 0, 0);
  run_main_loop(app);
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace tesselyn::platform

namespace tesselyn::platform {
namespace {

TEST(OpenDisplay, WithoutAWebViewRuntimeAMessageBoxSaysSoAndStartUpFails) {
  App app;
  std::wstring caption;
  // The message box blocks open_display, so another thread has to press Return. The caption is
  // read only after the join.
  std::thread watchdog([&] { caption = test::answer_dialog_with(VK_RETURN); });
  const auto opened = open_display(app);
  watchdog.join();
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(caption, L"Tesselyn") << "the message box showed";
  EXPECT_EQ(opened.error(),
            "the WebView2 runtime is not installed (WebView2Loader.dll beside the program is missing; no runtime "
            "registered in any release channel)");
  DestroyWindow(app.native->hidden);
  delete app.native;
}

}  // namespace
}  // namespace tesselyn::platform
