// Where the daemon is looked for, and the real process operations: /proc listing, ending and
// the detached start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "agent_test_support.h"
#include "platform/backend/processes.h"
#include "platform/linux/daemon_candidates.h"
#include "tests/standin/event_waits.h"

namespace tesselyn::agent {
namespace {

using testing::FolderWatch;
using testing::ProcessHandle;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using testing::write_script;
using platform::end_process;
using platform::list_processes;
using platform::ProcessEntry;
namespace fs = std::filesystem;

TEST(DaemonCandidates, SearchOrder) {
  const std::vector<fs::path> expected = {"/opt/app/tesselyn", "/home/u/.tesselyn/bin/tesselyn",
                                          "/home/u/.local/bin/tesselyn", "/usr/local/bin/tesselyn",
                                          "/usr/bin/tesselyn", "/opt/x/tesselyn"};
  EXPECT_EQ(daemon_candidates(fs::path("/opt/app/tesselyn"), "/home/u", "/usr/bin:.::bin:/opt/x"), expected);
}

TEST(DaemonCandidates, WithoutHomeOrPath) {
  const std::vector<fs::path> fixed_only = {"/usr/local/bin/tesselyn"};
  EXPECT_EQ(daemon_candidates(std::nullopt, nullptr, nullptr), fixed_only);
  EXPECT_EQ(daemon_candidates(std::nullopt, "", ""), fixed_only) << "an empty HOME names the current folder";
}

TEST(ShippedCopy, FirstRegularFileBesideTheProgramThenInTheResourceFolder) {
  TempDir dir;
  const fs::path program = dir / "bin";
  const fs::path resources = dir / "lib";
  fs::create_directories(program);
  write_file(resources / "tesselyn", "daemon");
  EXPECT_EQ(find_shipped_copy(program, resources), resources / "tesselyn");
  EXPECT_EQ(find_shipped_copy(std::nullopt, resources), resources / "tesselyn");

  fs::create_directories(program / "tesselyn");  // a folder does not count
  EXPECT_EQ(find_shipped_copy(program, resources), resources / "tesselyn");
  fs::remove(program / "tesselyn");

  fs::create_symlink(resources / "tesselyn", program / "tesselyn");  // a link is followed
  EXPECT_EQ(find_shipped_copy(program, resources), program / "tesselyn");

  fs::remove(resources / "tesselyn");  // now a dangling link, and nothing in the resources
  EXPECT_EQ(find_shipped_copy(program, resources), std::nullopt);
  EXPECT_EQ(find_shipped_copy(std::nullopt, std::nullopt), std::nullopt);
}

TEST(DetachedStart, RunsInItsOwnSessionWithNothingOfOurs) {
  TempDir dir;
  const fs::path marker = dir / "held-open";
  const int leaked = open(marker.c_str(), O_WRONLY | O_CREAT, 0600);  // deliberately without close-on-exec
  ASSERT_GE(leaked, 3);
  const fs::path out = dir / "out";
  // Everything is gathered before the report is written, so the report's own file is not seen.
  const auto daemon = write_script(dir / "tesselyn",
                                   "args=\"$*\"\n"
                                   "session=$(cut -d' ' -f6 /proc/$$/stat)\n"
                                   "streams=$(for f in 0 1 2; do readlink /proc/$$/fd/$f; done)\n"
                                   "all=$(for f in /proc/$$/fd/*; do readlink \"$f\" || true; done)\n"
                                   "printf 'args=%s\\nsession=%s\\n%s\\n--\\n%s\\n' \"$args\" \"$session\" \"$streams\" \"$all\" > " +
                                       out.string() + ".tmp\n"
                                   "mv " + out.string() + ".tmp " + out.string());
  // Its writer moves the report into place whole, so what is found is complete. A daemon that never
  // runs holds the test here until its time-out: the detached start leaves nothing of it to wait on.
  const FolderWatch folder(dir.path());
  ASSERT_TRUE(platform::start_detached(daemon, {"agent"}));
  close(leaked);
  ASSERT_TRUE(folder.wait_until([&] { return fs::exists(out); }));
  const std::string report = read_file(out);
  ASSERT_FALSE(report.empty()) << "the daemon wrote an empty report";
  EXPECT_EQ(report.rfind("args=agent\n", 0), 0u) << report;
  EXPECT_NE(report.find("\n/dev/null\n/dev/null\n/dev/null\n--\n"), std::string::npos) << report;
  const auto session = std::stol(report.substr(report.find("session=") + 8));
  EXPECT_NE(session, static_cast<long>(getsid(0))) << "still in our session";
  EXPECT_EQ(report.find(marker.string()), std::string::npos) << "inherited our descriptor: " << report;
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "left a child of ours behind";
  EXPECT_EQ(errno, ECHILD);
}

TEST(DetachedStart, FailureIsKnownAtOnce) {
  TempDir dir;
  write_file(dir / "not-executable", "#!/bin/sh\n");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::start_detached(dir / "missing", {"agent"}));
  EXPECT_FALSE(platform::start_detached(dir / "not-executable", {"agent"}));
  EXPECT_FALSE(platform::start_detached(dir.path(), {"agent"}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST(Processes, ListingShowsArgumentsAndExecutableAndEndingWorks) {
  TempDir dir;
  const auto sleeper = write_script(dir / "tesselyn", "exec sleep 30");
  ASSERT_TRUE(platform::start_detached(sleeper, {"agent"}));
  const fs::path sleep_program = fs::canonical("/bin/sleep");
  // The process list tells no one when it changes, and the detached start gives back no number to
  // wait on: the list is looked at again until the process shows, for as long as the test may run.
  std::optional<ProcessEntry> found;
  while (!found) {
    for (const auto& process : list_processes()) {
      if (process.arguments == std::vector<std::string>{"sleep", "30"} && process.executable &&
          fs::canonical(*process.executable) == sleep_program && getsid(process.pid) != getsid(0)) {
        found = process;
      }
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const ProcessHandle listed(found->pid);
  ASSERT_TRUE(listed.valid());
  end_process(found->pid);
  // One that ending left running holds the test here until its time-out.
  listed.wait_for_end();
  EXPECT_TRUE(kill(found->pid, 0) != 0 || read_file("/proc/" + std::to_string(found->pid) + "/cmdline").empty())
      << "still running after it was ended";
}

TEST(Processes, OwnEntryIsListed) {
  const auto processes = list_processes();
  const auto self = std::find_if(processes.begin(), processes.end(),
                                 [](const ProcessEntry& p) { return p.pid == static_cast<platform::ProcessId>(getpid()); });
  ASSERT_NE(self, processes.end());
  ASSERT_TRUE(self->executable.has_value());
  EXPECT_EQ(*self->executable, fs::read_symlink("/proc/self/exe"));
  EXPECT_FALSE(self->arguments.empty());
}

}  // namespace
}  // namespace tesselyn::agent
