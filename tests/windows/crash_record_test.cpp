// The crash record and the control token under a Windows profile folder, through the shared code.
#include "system/crash_record.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "agent/daemon_link.h"
#include "platform/backend/environment.h"
#include "platform/backend/threads.h"
#include "platform/windows/system/wide_text.h"
#include "system/panic.h"
#include "test_support.h"

namespace tesselyn {
namespace {

namespace fs = std::filesystem;

// Points USERPROFILE at a temporary folder for each test, so that records and tokens stay out of
// the real profile. The variable belongs to the whole process, hence the restore in TearDown.
class WindowsCrashRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::environment_variable("USERPROFILE");
    SetEnvironmentVariableW(L"USERPROFILE", profile_.path().c_str());
  }
  void TearDown() override {
    // A null value deletes the variable, so one that was unset before ends up unset again and not
    // empty.
    SetEnvironmentVariableW(L"USERPROFILE", saved_ ? platform::windows::to_wide(*saved_)->c_str() : nullptr);
  }
  // Spelled out here, apart from window_crash_path, so that a test can compare the two.
  fs::path record() const { return profile_.path() / L".tesselyn" / L"window-crash.txt"; }

  platform::windows::test::TempFolder profile_{L"-Zo\u00eb \u65e5\u672c"};
  std::optional<std::string> saved_;
};

TEST_F(WindowsCrashRecord, FirstRecordIsKeptUntilTaken) {
  ASSERT_EQ(window_crash_path(), record());
  write_crash_record(*window_crash_path(), "window panicked: first (a.cpp:1) on thread main");
  // Writing over an existing record changes nothing; the first panic is the one worth keeping.
  // Taking the record also removes it, which makes room for the third one below.
  write_crash_record(*window_crash_path(), "window panicked: second (a.cpp:2) on thread main");
  EXPECT_EQ(take_window_crash(), "window panicked: first (a.cpp:1) on thread main");
  EXPECT_FALSE(fs::exists(record()));
  EXPECT_EQ(take_window_crash(), std::nullopt);
  write_crash_record(*window_crash_path(), "window panicked: third (a.cpp:3) on thread main");
  EXPECT_EQ(take_window_crash(), "window panicked: third (a.cpp:3) on thread main");
}

TEST_F(WindowsCrashRecord, NoProfileFolderNoRecord) {
  // Null deletes the variable. "C:x" has a drive but depends on that drive's current folder, so it
  // counts as relative. The cast is needed because a bare nullptr has another type than the
  // strings, and the list's element type could not be deduced.
  for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L"", L"relative", L"C:x"}) {
    SetEnvironmentVariableW(L"USERPROFILE", value);
    EXPECT_EQ(window_crash_path(), std::nullopt);
    EXPECT_EQ(take_window_crash(), std::nullopt);
  }
}

TEST_F(WindowsCrashRecord, PanicsOfNamedAndFirstThreadsAreRecorded) {
  PanicHook before = take_panic_hook();
  set_panic_hook([](const PanicInfo&) {});  // nothing on standard error from these panics
  install_crash_record_hook();
  // Catches the unwinding here so that it does not leave the thread's function, and so that the
  // test can go on after panicking on its own thread.
  const auto panic_here = [] {
    try {
      panic("worker gave up\r\nsecond line");
    } catch (const PanicUnwind&) {
    }
  };
  ASSERT_TRUE(platform::run_on_thread_with_stack(1 << 20, "worker", panic_here));
  // Taken before the second panic, since a record still in place would keep the second one from
  // being written.
  const auto worker = take_window_crash();
  panic_here();
  const auto first = take_window_crash();
  // The earlier hook goes back before the ASSERTs below, because a failing ASSERT leaves the test
  // at once.
  take_panic_hook();
  set_panic_hook(std::move(before));

  ASSERT_TRUE(worker);
  // rfind with position 0 tests for a prefix. The prefix shows that the message is cut at its
  // first line break and that the source file stands without its folder.
  EXPECT_EQ(worker->rfind("window panicked: worker gave up (crash_record_test.cpp:", 0), 0u) << *worker;
  EXPECT_TRUE(worker->ends_with(") on thread worker")) << *worker;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->ends_with(") on thread main")) << *first;
}

TEST_F(WindowsCrashRecord, ControlTokenBesideIt) {
  const fs::path folder = profile_.path() / L".tesselyn";
  fs::create_directories(folder);
  struct Case {
    std::string bytes;
    std::optional<std::string> token;
  };
  // Line ends after the token are dropped, a file of blanks counts as no token, and so does one
  // that is not valid UTF-8 (the byte 0xFF cannot occur in it).
  const std::vector<Case> cases = {
      {"secret-token\r\n", "secret-token"},
      {" \n\n", std::nullopt},
      {"bad\xff", std::nullopt},
  };
  for (const auto& c : cases) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before it is read. Binary mode keeps "\r\n" as given.
    std::ofstream(folder / L"control-token", std::ios::binary) << c.bytes;
    EXPECT_EQ(agent::read_control_token(), c.token) << c.bytes;
  }
  fs::remove(folder / L"control-token");
  EXPECT_EQ(agent::read_control_token(), std::nullopt);
  // Works only because the file was removed above; a folder cannot be created over a file of the
  // same name.
  fs::create_directories(folder / L"control-token");  // a folder in its place
  EXPECT_EQ(agent::read_control_token(), std::nullopt);
}

}  // namespace
}  // namespace tesselyn
