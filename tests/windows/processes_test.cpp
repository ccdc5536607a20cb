#include "platform/backend/processes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/backend/environment.h"
#include "platform/backend/folders.h"
#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform {
namespace {

std::string marker() {
  unsigned char bytes[6];
  fill_random(bytes, sizeof bytes);
  std::string text = "marker ";
  for (const unsigned char b : bytes) text += std::to_string(b);
  return text;
}

std::optional<ProcessEntry> find_by_argument(const std::string& argument) {
  for (auto& process : list_processes())
    for (const auto& a : process.arguments)
      if (a == argument) return process;
  return std::nullopt;
}

// Returns once the process with `argument` is there (or gone). The process list tells no one when
// it changes, so it is looked at again until then, for as long as the test may run.
std::optional<ProcessEntry> await(const std::string& argument, bool present) {
  for (;;) {
    auto found = find_by_argument(argument);
    if (found.has_value() == present) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

TEST(Processes, StartDetachedListWithCommandLineAndEnd) {
  const std::string tool = tesselyn::platform::windows::test::beside_test_program(L"fake_tool.exe");
  const std::string tag = marker();
  const std::vector<std::string> arguments = {"sleep", "20000", tag, "quote\"and\\", "Grüße"};
  ASSERT_TRUE(start_detached(std::filesystem::path(*tesselyn::platform::windows::to_wide(tool)), arguments));

  const auto started = await(tag, true);
  ASSERT_TRUE(started);
  // The whole argument vector, program name first, as the tool's runtime reads it.
  ASSERT_EQ(started->arguments.size(), 1 + arguments.size());
  EXPECT_TRUE(same_file(*tesselyn::platform::windows::to_wide(started->arguments[0]), *tesselyn::platform::windows::to_wide(tool)));
  EXPECT_EQ(std::vector<std::string>(started->arguments.begin() + 1, started->arguments.end()), arguments);
  ASSERT_TRUE(started->executable);
  EXPECT_TRUE(same_file(*started->executable, *tesselyn::platform::windows::to_wide(tool)));
  // Not our child in any way that matters: it runs on after we let go of it, and ends on request.
  end_process(started->pid);
  // One that ending left running holds the test here until its time-out.
  await(tag, false);
}

TEST(Processes, ListHoldsThisProcess) {
  const auto own = GetCurrentProcessId();
  const auto program = program_file();
  ASSERT_TRUE(program);
  bool seen = false;
  for (const auto& process : list_processes()) {
    if (process.pid != own) continue;
    seen = true;
    ASSERT_TRUE(process.executable);
    EXPECT_TRUE(same_file(*process.executable, *program));
    ASSERT_FALSE(process.arguments.empty());
  }
  EXPECT_TRUE(seen);
}

TEST(Processes, StartRefusesWhatCannotRun) {
  const std::string folder = tesselyn::platform::windows::test::beside_test_program(L"");
  const std::vector<std::string> programs = {"C:\\missing\\tesselyn.exe", "C:tesselyn.exe", "fake_tool.exe",
                                             folder + "fake_tool.exe:x", folder + "NUL"};
  for (const auto& program : programs) {
    SCOPED_TRACE(program);
    EXPECT_FALSE(start_detached(std::filesystem::path(*tesselyn::platform::windows::to_wide(program)), {"agent"}));
  }
  // Ending a process that is not there is quiet.
  end_process(0);
  end_process(0xFFFFFFF0u);
}

}  // namespace
}  // namespace tesselyn::platform
