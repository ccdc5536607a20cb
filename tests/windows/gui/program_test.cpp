// The real program on a desktop without a web view runtime: the user is told in a message box,
// the start-up fails as a panic does (a crash record in the profile folder, exit code 101), and
// nothing is left running.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop_test.h"

namespace tesselyn::platform {
namespace {

std::filesystem::path private_profile() {
  wchar_t temp[MAX_PATH]{};
  GetTempPathW(MAX_PATH, temp);
  auto folder = std::filesystem::path(temp) / (L"tesselyn-program-" + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(Program, WithoutAWebViewRuntimeItSaysSoAndEndsWithACrashRecord) {
  const auto profile = private_profile();
  // The child inherits the profile folder; ours is put back at once.
  wchar_t ours[MAX_PATH]{};
  const DWORD had = GetEnvironmentVariableW(L"USERPROFILE", ours, MAX_PATH);
  SetEnvironmentVariableW(L"USERPROFILE", profile.c_str());
  // The build's path is the host's; Wine shows the host's root as drive Z:.
  const auto program = std::filesystem::path(L"Z:" + std::filesystem::path(TESSELYN_PROGRAM_EXE).wstring()).make_preferred();
  std::wstring command = L"\"" + program.wstring() + L"\"";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION started{};
  const BOOL ok = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &started);
  SetEnvironmentVariableW(L"USERPROFILE", had > 0 && had < MAX_PATH ? ours : nullptr);
  ASSERT_TRUE(ok) << "the program starts";

  const std::wstring caption = test::answer_dialog_of(started.dwProcessId, VK_RETURN);
  const DWORD waited = WaitForSingleObject(started.hProcess, 60'000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(started.hProcess, 1);
  DWORD code = 0;
  GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);

  EXPECT_EQ(caption, L"Tesselyn") << "the message box showed";
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the program ended once the message was answered";
  EXPECT_EQ(code, 101u);
  std::string line;
  {
    std::ifstream record(profile / ".tesselyn" / "window-crash.txt");
    line.assign(std::istreambuf_iterator<char>(record), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(line.find("window panicked: error while building Tesselyn: the WebView2 runtime is not installed"),
            std::string::npos)
      << line;
  std::filesystem::remove_all(profile);
}

}  // namespace
}  // namespace tesselyn::platform
