/*
 * Checks thread naming, stack size and first-thread detection, then the AppImage menu calls on
 * Windows. Results are captured by reference and read only after the thread has ended.
 */
#include "platform/backend/threads.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/backend/applications_menu.h"

namespace tesselyn::platform {
namespace {

// Deep enough to overflow a 1 MiB stack, not an 8 MiB one.
std::size_t deep(std::size_t depth) {
  // Volatile keeps the 1 KiB array in every frame: depth 3000 needs about 3 MB.
  volatile char frame[1024];
  frame[0] = 1;
  // Adding after the recursive call keeps it from being a plain tail call. Each level above zero
  // adds 1, so deep(3000) is 3000.
  return depth == 0 ? 0 : deep(depth - 1) + static_cast<std::size_t>(frame[0]);
}

TEST(Threads, NamedThreadWithItsOwnStackRunsAndIsWaitedFor) {
  std::optional<std::string> name;
  bool first = true;
  std::size_t sum = 0;
  ASSERT_TRUE(run_on_thread_with_stack(8 * 1024 * 1024, "context-\u00e9", [&] {
    name = own_thread_name();
    first = is_first_thread();
    sum = deep(3000);
  }));
  EXPECT_EQ(name, "context-\u00e9");
  EXPECT_FALSE(first);
  EXPECT_EQ(sum, 3000u);
}

TEST(Threads, UnnamedThreadsAndTheFirstThread) {
  EXPECT_TRUE(is_first_thread());  // the test program's tests run on its main thread
  // Both start values are the opposite of what is expected, so a thread body that never ran would
  // fail the test.
  std::optional<std::string> name = "unset";
  bool first = true;
  std::thread([&] {
    name = own_thread_name();
    first = is_first_thread();
  }).join();
  EXPECT_EQ(name, std::nullopt);
  EXPECT_FALSE(first);
}

TEST(ApplicationsMenu, WindowsBuildsAreNeverAppImages) {
  EXPECT_FALSE(installed_as_appimage());
  EXPECT_FALSE(appimage_in_applications_menu());
  const auto outcome = set_appimage_in_applications_menu(true);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "this build is not an AppImage");
  refresh_applications_menu_entry();
}

}  // namespace
}  // namespace tesselyn::platform
