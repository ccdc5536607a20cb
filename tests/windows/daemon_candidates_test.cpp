#include "platform/windows/daemon_candidates.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/backend/environment.h"
#include "platform/backend/processes.h"
#include "platform/windows/wide_text.h"
#include "test_support.h"

namespace tesselyn::agent {
namespace {

namespace fs = std::filesystem;

std::vector<std::wstring> natives(const std::vector<fs::path>& paths) {
  std::vector<std::wstring> texts;
  for (const auto& path : paths) texts.push_back(path.native());
  return texts;
}

TEST(DaemonCandidates, SearchOrderAndPathEntries) {
  const auto candidates = daemon_candidates(
      fs::path(L"C:\\app\\tesselyn.exe"), fs::path(L"C:\\users\\Zo\u00eb"),
      std::string("C:\\a;relative;;\"C:\\Program Files\\T\";C:x;\\\\.\\pipe\\p;D:/mixed/;\\rooted;C:\\b\\NUL"));
  EXPECT_EQ(natives(candidates), (std::vector<std::wstring>{
                                     L"C:\\app\\tesselyn.exe",
                                     L"C:\\users\\Zo\u00eb\\.tesselyn\\bin\\tesselyn.exe",
                                     L"C:\\users\\Zo\u00eb\\.local\\bin\\tesselyn",
                                     L"C:\\a\\tesselyn.exe",
                                     L"C:\\Program Files\\T\\tesselyn.exe",
                                     L"D:\\mixed\\tesselyn.exe",
                                 }));
  EXPECT_EQ(natives(daemon_candidates(std::nullopt, std::nullopt, std::nullopt)), std::vector<std::wstring>{});
}

TEST(DaemonCandidates, ShippedCopyIsARegularFileBesideTheProgram) {
  windows::test::TempFolder temp;
  EXPECT_EQ(find_shipped_copy(temp.path()), std::nullopt);
  fs::create_directories(temp.path() / L"tesselyn.exe");  // a folder does not count
  EXPECT_EQ(find_shipped_copy(temp.path()), std::nullopt);
  fs::remove(temp.path() / L"tesselyn.exe");
  fs::copy_file(*windows::to_wide(windows::test::beside_test_program(L"fake_tool.exe")), temp.path() / L"tesselyn.exe");
  EXPECT_EQ(find_shipped_copy(temp.path()), temp.path() / L"tesselyn.exe");
  EXPECT_EQ(find_shipped_copy(std::nullopt), std::nullopt);
}

// The supervision ends a daemon whose executable, canonical, is one of the canonical candidates:
// a differently spelled PATH entry must still name the running daemon.
TEST(DaemonCandidates, CandidateAndRunningExecutableCompareEqualWhateverTheLetterCase) {
  windows::test::TempFolder temp;
  fs::copy_file(*windows::to_wide(windows::test::beside_test_program(L"fake_tool.exe")), temp.path() / L"tesselyn.exe");
  std::wstring upper = temp.path().native();
  for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));

  unsigned char bytes[6];
  platform::fill_random(bytes, sizeof bytes);
  std::string tag = "tag";
  for (const unsigned char b : bytes) tag += std::to_string(b);
  ASSERT_TRUE(platform::start_detached(fs::path(upper + L"\\TESSELYN.EXE"), {"sleep", "20000", tag}));
  std::optional<platform::ProcessEntry> daemon;
  for (int i = 0; i < 100 && !daemon; ++i) {
    for (auto& process : platform::list_processes())
      if (process.arguments.size() == 4 && process.arguments[3] == tag) daemon = process;
    if (!daemon) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(daemon);
  platform::end_process(daemon->pid);
  ASSERT_TRUE(daemon->executable);

  const auto candidates = daemon_candidates(std::nullopt, std::nullopt, windows::to_utf8(upper));
  ASSERT_EQ(candidates.size(), 1u);
  std::error_code ec;
  EXPECT_EQ(fs::canonical(candidates[0], ec), fs::canonical(*daemon->executable, ec));
  EXPECT_EQ(candidates[0], temp.path() / L"tesselyn.exe");
}

}  // namespace
}  // namespace tesselyn::agent
