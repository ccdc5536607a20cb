#include "platform/windows/processes/single_instance_claim.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/backend/console_tool.h"
#include "platform/backend/environment.h"
#include "platform/windows/system/handle.h"
#include "platform/windows/system/wide_text.h"
#include "instance_helper_event.h"
#include "test_support.h"

namespace tesselyn::platform::windows {
namespace {

using Clock = std::chrono::steady_clock;

// A name of this test run alone, so parallel tests never meet.
std::string unique_suffix() {
  unsigned char bytes[6];
  platform::fill_random(bytes, sizeof bytes);
  std::string text = "-t";
  for (const unsigned char b : bytes) text += std::to_string(b);
  return text;
}

std::optional<std::string> run_helper(const std::string& suffix, std::vector<std::string> args) {
  args.insert(args.begin(), suffix);
  return run_hidden_capture(test::beside_test_program(L"instance_helper.exe"), args, 90);
}

struct Received {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::vector<std::string>> args;
  std::vector<std::string> cwds;

  HandoverReceiver receiver() {
    return [this](std::vector<std::string> a, std::string cwd) {
      std::lock_guard guard(lock);
      args.push_back(std::move(a));
      cwds.push_back(std::move(cwd));
      changed.notify_all();
    };
  }
  std::size_t count() {
    std::lock_guard guard(lock);
    return args.size();
  }
  // Waits until `n` handovers have come (the listener hands them over on its own thread).
  void wait_for(std::size_t n) {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return args.size() >= n; });
  }
};

TEST(SingleInstance, SecondStartHandsItsArgumentsOver) {
  const std::string suffix = unique_suffix();
  const auto names = instance_names("dev.tesselyn.test", suffix);
  ASSERT_TRUE(names);
  Received received;
  ASSERT_EQ(claim_instance(*names, {}, "C:\\", received.receiver()), InstanceRole::first);

  const std::vector<std::string> args = {"--hidden", "two words", "quote\"d\\", "Grüße 日本"};
  ASSERT_EQ(run_helper(suffix, args), "handed_over");
  received.wait_for(1);
  ASSERT_EQ(received.count(), 1u);
  EXPECT_EQ(received.args[0], args);
  EXPECT_EQ(received.cwds[0], "C:\\helper");

  // More than 64 KiB is dropped, and so is a client that stalls; the listener goes on serving.
  for (const std::size_t size : {std::size_t(70 * 1024), std::size_t(10)}) {
    // One connection at a time: wait while the listener finishes with the one before (the pipe
    // is there all along; only its one instance is busy).
    Handle client;
    while (!client) {
      client = Handle(CreateFileW(names->pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
      if (!client) ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_BUSY));
      if (!client) WaitNamedPipeW(names->pipe.c_str(), NMPWAIT_WAIT_FOREVER);
    }
    const std::string flood = "{\"args\":[\"" + std::string(size, 'a');  // no line end
    DWORD written = 0;
    WriteFile(client.get(), flood.data(), static_cast<DWORD>(flood.size()), &written, nullptr);
    char answer[16];
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(client.get(), answer, sizeof answer, &read, nullptr) && read > 0);
  }
  EXPECT_EQ(received.count(), 1u);
  ASSERT_EQ(run_helper(suffix, {"again"}), "handed_over");
  received.wait_for(2);
  ASSERT_EQ(received.count(), 2u);
  EXPECT_EQ(received.args[1], std::vector<std::string>{"again"});

  // Released (as a restart does), the next start is the first instance itself.
  release_single_instance();
  EXPECT_EQ(run_helper(suffix, {"after"}), "first");
  EXPECT_EQ(received.count(), 2u);
}

TEST(SingleInstance, RestartLetsGoFirstAndKeepsTheArguments) {
  const std::string suffix = unique_suffix();
  test::TempFolder temp;
  const std::string result = temp.utf8() + "\\restarted.txt";
  // The restarted copy sets it once it has claimed the instance and written its file whole.
  Handle written(CreateEventW(nullptr, TRUE, FALSE, written_event_name(suffix).c_str()));
  ASSERT_TRUE(written);
  // The first copy ends with 0 once it has started the second.
  ASSERT_TRUE(run_hidden_status(test::beside_test_program(L"instance_helper.exe"),
                                {"restart", suffix, result, "--hidden", "two words", "end\\"}, 90));
  // A bound far beyond any machine's start: the event is what is waited for.
  ASSERT_EQ(WaitForSingleObject(written.get(), 120'000), WAIT_OBJECT_0);
  std::ifstream in(std::filesystem::path(*to_wide(result)), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text, "first\n--hidden\ntwo words\nend\\");
}

TEST(SingleInstance, SquattedPipeIsNeverHandedAnything) {
  const std::string suffix = unique_suffix();
  const auto names = instance_names("dev.tesselyn.test", suffix);
  ASSERT_TRUE(names);
  // Someone made the pipe first, open to all, and reads what comes.
  Handle squatter(CreateNamedPipeW(names->pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
  ASSERT_TRUE(squatter);

  // The first start cannot listen on it: it runs alone rather than join the squatter's pipe.
  Received received;
  EXPECT_EQ(claim_instance(*names, {}, "C:\\", received.receiver()), InstanceRole::alone);
  EXPECT_EQ(run_helper(suffix, {"x"}), "alone");
  EXPECT_EQ(received.count(), 0u);
}

TEST(SingleInstance, NamesCarryTheUserAndStayPlain) {
  const auto names = instance_names("dev.tesselyn.desktop");
  ASSERT_TRUE(names);
  EXPECT_EQ(names->mutex.rfind(L"Local\\dev.tesselyn.desktop-S-1-", 0), 0u);
  EXPECT_EQ(names->pipe.rfind(L"\\\\.\\pipe\\dev.tesselyn.desktop-S-1-", 0), 0u);
  const auto odd = instance_names("a\\b/c");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->mutex.find(L'\\', 6), std::wstring::npos);
  EXPECT_EQ(odd->pipe.substr(9).find(L'\\'), std::wstring::npos);
}

}  // namespace
}  // namespace tesselyn::platform::windows
