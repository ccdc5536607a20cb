#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/run.h"
#include "platform/backend/threads.h"
#include "system/panic.h"

using namespace std::chrono;
using tesselyn::wait_for_exit_work;

TEST(ExitPath, EndsAsSoonAsTheWorkHasFinished) {
  const auto start = steady_clock::now();
  EXPECT_TRUE(wait_for_exit_work(
      [](const auto& done) {
        std::this_thread::sleep_for(milliseconds(30));
        done->store(true);
      },
      3000, milliseconds(10)));
  // The bound is thirty seconds: ending in a third of it is ending with the work, however slow
  // the machine.
  EXPECT_LT(steady_clock::now() - start, seconds(10));
}

TEST(ExitPath, StopsWaitingForWorkThatHangs) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  const auto start = steady_clock::now();
  EXPECT_FALSE(wait_for_exit_work(
      [release](const auto&) { release->wait(false); },
      5, milliseconds(10)));
  // Returning at all shows it stopped waiting: the work ends only once released below.
  EXPECT_GE(steady_clock::now() - start, milliseconds(50));
  release->store(true);  // let the abandoned thread end
  release->notify_all();
}

TEST(ExitPath, WorkThatNeverSignalsIsWaitedForTheFullBound) {
  const auto start = steady_clock::now();
  EXPECT_FALSE(wait_for_exit_work([](const auto&) {}, 3, milliseconds(10)));
  EXPECT_GE(steady_clock::now() - start, milliseconds(30));
}

TEST(Panic, HookChainSeesMessageFileLineAndThread) {
  std::vector<tesselyn::PanicInfo> seen;
  int previous_runs = 0;
  tesselyn::PanicHook previous = tesselyn::take_panic_hook();
  tesselyn::set_panic_hook([&, prev = tesselyn::PanicHook([&](const tesselyn::PanicInfo&) { ++previous_runs; })](
                               const tesselyn::PanicInfo& info) {
    seen.push_back(info);
    prev(info);
  });
  const int line = __LINE__ + 1;
  EXPECT_THROW(tesselyn::panic("embedded icon decodes"), tesselyn::PanicUnwind);
  std::thread([] {
    try {
      tesselyn::panic("on a worker");
    } catch (const tesselyn::PanicUnwind&) {
    }
  }).join();
  tesselyn::set_panic_hook(previous);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(previous_runs, 2);
  EXPECT_EQ(seen[0].message, "embedded icon decodes");
  EXPECT_NE(seen[0].file.find("host_commands_exit_test.cpp"), std::string::npos);
  EXPECT_EQ(seen[0].line, static_cast<unsigned>(line));
  EXPECT_EQ(seen[1].thread, "unnamed");
}

TEST(Panic, NamedThreadsReportTheirName) {
  std::string name;
  // Named the way the program names its threads, on either system.
  ASSERT_TRUE(tesselyn::platform::run_on_thread_with_stack(1 << 20, "app-context",
                                                           [&] { name = tesselyn::current_thread_name(); }));
  EXPECT_EQ(name, "app-context");
}
