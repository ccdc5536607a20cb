#include "platform/windows/processes/daemon_candidates.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/backend/console_tool.h"
#include "platform/backend/environment.h"
#include "platform/backend/processes.h"
#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::agent {
namespace {

namespace fs = std::filesystem;
using platform::windows::daemon_candidates;
using platform::windows::find_shipped_copy;

void copy_fake_tool(const fs::path& to) {
  fs::copy_file(*platform::windows::to_wide(platform::windows::test::beside_test_program(L"fake_tool.exe")), to);
}

std::vector<std::wstring> natives(const std::vector<fs::path>& paths) {
  std::vector<std::wstring> texts;
  for (const auto& path : paths) texts.push_back(path.native());
  return texts;
}

TEST(DaemonCandidates, SearchOrderAndPathEntries) {
  const auto candidates = daemon_candidates(
      fs::path(L"C:\\app\\tesselyn.exe"), fs::path(L"C:\\users\\Zo\u00eb"),
      std::string("C:\\a;relative;;\"C:\\Program Files\\T\";C:x;\\\\.\\pipe\\p;D:/mixed/;\\rooted;C:\\b\\NUL"),
      fs::path(L"C:\\app\\tesselyn-desktop.exe"));
  EXPECT_EQ(natives(candidates), (std::vector<std::wstring>{
                                     L"C:\\app\\tesselyn.exe",
                                     L"C:\\users\\Zo\u00eb\\.tesselyn\\bin\\tesselyn.exe",
                                     L"C:\\users\\Zo\u00eb\\.local\\bin\\tesselyn",
                                     L"C:\\a\\tesselyn.exe",
                                     L"C:\\Program Files\\T\\tesselyn.exe",
                                     L"D:\\mixed\\tesselyn.exe",
                                 }));
  EXPECT_EQ(natives(daemon_candidates(std::nullopt, std::nullopt, std::nullopt, std::nullopt)),
            std::vector<std::wstring>{});
}

TEST(DaemonCandidates, ShippedCopyIsARegularFileBesideTheProgram) {
  platform::windows::test::TempFolder temp;
  const fs::path program = temp.path() / L"tesselyn-desktop.exe";
  EXPECT_EQ(find_shipped_copy(program), std::nullopt);
  fs::create_directories(temp.path() / L"tesselyn.exe");  // a folder does not count
  EXPECT_EQ(find_shipped_copy(program), std::nullopt);
  fs::remove(temp.path() / L"tesselyn.exe");
  copy_fake_tool(temp.path() / L"tesselyn.exe");
  EXPECT_EQ(find_shipped_copy(program), temp.path() / L"tesselyn.exe");
  EXPECT_EQ(find_shipped_copy(std::nullopt), std::nullopt);
}

// A program that bears the daemon's name itself (or is reached through a PATH entry, a link or
// another spelling) must never take itself for the daemon and start itself as one.
TEST(DaemonCandidates, TheProgramsOwnFileIsNeverACandidate) {
  platform::windows::test::TempFolder temp;
  const fs::path daemon_named = temp.path() / L"tesselyn.exe";
  copy_fake_tool(daemon_named);
  std::wstring upper = daemon_named.native();
  for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));
  const fs::path linked = temp.path() / L"linked.exe";
  ASSERT_TRUE(CreateHardLinkW(linked.c_str(), daemon_named.c_str(), nullptr));
  const fs::path other = temp.path() / L"other.exe";
  copy_fake_tool(other);

  struct Case {
    const char* what;
    fs::path program;
    bool daemon_is_candidate;
  } cases[] = {
      {"another program", other, true},
      {"the program is the daemon-named file", daemon_named, false},
      {"the same file spelled in capitals", fs::path(upper), false},
      {"the same file through a hard link", linked, false},
  };
  const std::string path_value = platform::windows::to_utf8(temp.path().native());
  for (const auto& c : cases) {
    const auto shipped = find_shipped_copy(c.program);
    EXPECT_EQ(shipped.has_value(), c.daemon_is_candidate) << c.what;
    const auto candidates = daemon_candidates(shipped, std::nullopt, path_value, c.program);
    const std::vector<std::wstring> expected =
        c.daemon_is_candidate ? std::vector<std::wstring>{daemon_named.native(), daemon_named.native()}
                              : std::vector<std::wstring>{};
    EXPECT_EQ(natives(candidates), expected) << c.what;
  }
}

// The whole supervision, from a copy of a program that supervises as the real one does: beside a
// daemon stand-in it starts the stand-in as "agent"; named like the daemon and alone, it starts
// nothing (before, it found itself and started itself as "agent").
TEST(DaemonCandidates, TheProgramStartsTheDaemonBesideItNeverItself) {
  struct Case {
    const char* what;
    const wchar_t* program_name;
    bool stand_in;
  } cases[] = {
      {"the program beside a daemon stand-in", L"tesselyn-desktop.exe", true},
      {"the program named like the daemon, alone", L"tesselyn.exe", false},
  };
  for (const auto& c : cases) {
    platform::windows::test::TempFolder temp;
    const fs::path program = temp.path() / c.program_name;
    fs::copy_file(*platform::windows::to_wide(platform::windows::test::beside_test_program(L"supervision_helper.exe")), program);
    for (const wchar_t* library : {L"libgcrypt-20.dll", L"libgpg-error-0.dll"})
      fs::copy_file(*platform::windows::to_wide(platform::windows::test::beside_test_program(library)), temp.path() / library);
    if (c.stand_in)
      fs::copy_file(*platform::windows::to_wide(platform::windows::test::beside_test_program(L"record_arguments.exe")),
                    temp.path() / L"tesselyn.exe");
    fs::create_directories(temp.path() / L"profile");
    const fs::path record = temp.path() / L"started.txt";

    // The program's environment: its own profile, PATH naming its own folder, the record file.
    const std::vector<std::pair<std::wstring, std::wstring>> settings = {
        {L"USERPROFILE", (temp.path() / L"profile").native()},
        {L"PATH", temp.path().native()},
        {L"TESSELYN_RECORD_FILE", record.native()}};
    std::vector<std::optional<std::wstring>> saved;
    for (const auto& [name, value] : settings) {
      wchar_t ours[32768];
      const DWORD length = GetEnvironmentVariableW(name.c_str(), ours, 32768);
      saved.push_back(length > 0 && length < 32768 ? std::optional<std::wstring>(ours) : std::nullopt);
      SetEnvironmentVariableW(name.c_str(), value.c_str());
    }
    const auto said = run_hidden_capture(platform::windows::to_utf8(program.native()), {}, 90);
    for (std::size_t i = 0; i < settings.size(); ++i)
      SetEnvironmentVariableW(settings[i].first.c_str(), saved[i] ? saved[i]->c_str() : nullptr);

    std::ifstream in(record, std::ios::binary);
    const std::string started((std::istreambuf_iterator<char>(in)), {});
    if (c.stand_in) {
      EXPECT_EQ(said, "started") << c.what;
      // The command line: the quoted path of the stand-in, then "agent".
      const std::string tail = "\" agent";
      ASSERT_GT(started.size(), tail.size() + 1) << c.what << ": " << started;
      EXPECT_EQ(started.substr(started.size() - tail.size()), tail) << started;
      const fs::path ran(*platform::windows::to_wide(started.substr(1, started.size() - tail.size() - 1)));
      std::error_code ec;
      EXPECT_TRUE(fs::equivalent(ran, temp.path() / L"tesselyn.exe", ec)) << started;
    } else {
      EXPECT_EQ(said, "nothing started") << c.what;
      EXPECT_EQ(started, "") << c.what;
    }
  }
}

// The supervision ends a daemon whose executable, canonical, is one of the canonical candidates:
// a differently spelled PATH entry must still name the running daemon.
TEST(DaemonCandidates, CandidateAndRunningExecutableCompareEqualWhateverTheLetterCase) {
  platform::windows::test::TempFolder temp;
  copy_fake_tool(temp.path() / L"tesselyn.exe");
  std::wstring upper = temp.path().native();
  for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));

  unsigned char bytes[6];
  platform::fill_random(bytes, sizeof bytes);
  std::string tag = "tag";
  for (const unsigned char b : bytes) tag += std::to_string(b);
  ASSERT_TRUE(platform::start_detached(fs::path(upper + L"\\TESSELYN.EXE"), {"sleep", "20000", tag}));
  // The process list tells no one when it changes, and the detached start gives back nothing to
  // wait on: the list is looked at again until the process shows, for as long as the test may run.
  std::optional<platform::ProcessEntry> daemon;
  while (!daemon) {
    for (auto& process : platform::list_processes())
      if (process.arguments.size() == 4 && process.arguments[3] == tag) daemon = process;
    if (!daemon) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  platform::end_process(daemon->pid);
  ASSERT_TRUE(daemon->executable);

  const auto candidates = daemon_candidates(std::nullopt, std::nullopt, platform::windows::to_utf8(upper), std::nullopt);
  ASSERT_EQ(candidates.size(), 1u);
  std::error_code ec;
  EXPECT_EQ(fs::canonical(candidates[0], ec), fs::canonical(*daemon->executable, ec));
  EXPECT_EQ(candidates[0], temp.path() / L"tesselyn.exe");
}

}  // namespace
}  // namespace tesselyn::agent
