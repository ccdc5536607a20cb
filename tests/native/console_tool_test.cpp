/*
 * Runs small shell scripts through run_hidden_capture and run_hidden_status and checks what comes
 * back: the output or nullopt from the first, true or false from the second. The scripts live in a
 * temporary folder and act out one situation each, such as a failing exit, a hang or a background
 * process. Several tests then make sure that no child process is left behind. Some change the PATH
 * or the working folder, which belong to the whole process, so these tests cannot run side by side
 * in threads.
 */
#include "platform/linux/console_tool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "agent_test_support.h"

namespace tesselyn {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;
using testing::write_script;

using Clock = std::chrono::steady_clock;

// With WNOHANG, waitpid gives 0 for a child still running and a process id for one that ended but
// was not reaped. Only -1 with ECHILD means there is no child at all, so both kinds of leftover
// fail here.
void expect_no_child_left() {
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child of the test is still around";
  EXPECT_EQ(errno, ECHILD);
}

struct CaptureCase {
  const char* name;
  const char* script;
  std::optional<std::string> expected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class CaptureTable : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureTable, FoldsTheOutcomeIntoOneValue) {
  TempDir dir;
  const auto tool = write_script(dir / "tool", GetParam().script);
  // Output counts only after exit code 0 and when it is valid UTF-8; otherwise the result is
  // nullopt, even if text was written. No output with exit 0 is an empty string, not nullopt. The
  // 200000-byte case is larger than the usual 65536-byte Linux pipe, so the pipe must be drained
  // while the tool runs, or the tool would block on its write until the time-out.
  EXPECT_EQ(run_hidden_capture(tool.string(), {}, 5), GetParam().expected);
  expect_no_child_left();
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CaptureTable,
    ::testing::Values(
        CaptureCase{"text_exit_0", "printf ' 1.2.3 \\r\\nsecond\\n'", std::string(" 1.2.3 \r\nsecond\n")},
        CaptureCase{"no_output_exit_0", "exit 0", std::string()},
        CaptureCase{"text_exit_1", "echo written anyway; exit 1", std::nullopt},
        CaptureCase{"killed_by_signal", "echo x; kill -9 $$", std::nullopt},
        CaptureCase{"invalid_utf8", "printf 'ok\\377\\n'", std::nullopt},
        CaptureCase{"valid_multibyte", "printf 'caf\\303\\251 \\342\\202\\254\\n'", std::string("caf\xc3\xa9 \xe2\x82\xac\n")},
        CaptureCase{"stderr_is_not_captured", "echo out; echo err >&2", std::string("out\n")},
        CaptureCase{"stdin_is_empty", "cat", std::string()},
        CaptureCase{"larger_than_a_pipe", "head -c 200000 /dev/zero | tr '\\0' a; exit 0",
                    std::string(200000, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleTool, MissingToolGivesNothingAtOnce) {
  const auto started = Clock::now();
  EXPECT_EQ(run_hidden_capture("/nonexistent/tesselyn-no-such-tool", {}, 5), std::nullopt);
  EXPECT_FALSE(run_hidden_status("/nonexistent/tesselyn-no-such-tool", {}, 5));
  EXPECT_FALSE(run_hidden_status("tesselyn-no-such-tool-on-path", {}, 5));
  // The bound is far below the five-second time-out, so a tool that cannot be started must be
  // reported directly and not waited for.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
}

TEST(ConsoleTool, StatusFollowsTheExitCode) {
  TempDir dir;
  EXPECT_TRUE(run_hidden_status(write_script(dir / "ok", "echo fine").string(), {}, 5));
  EXPECT_FALSE(run_hidden_status(write_script(dir / "fails", "exit 1").string(), {}, 5));
  EXPECT_FALSE(run_hidden_status(write_script(dir / "exit3", "exit 3").string(), {}, 5));
  expect_no_child_left();
}

TEST(ConsoleTool, ArgumentsArriveVerbatimWithoutAShell) {
  TempDir dir;
  const auto marker = dir / "expanded";
  // The brackets make argument borders visible: an empty argument prints as "[]" and "two words"
  // stays in one pair.
  const auto tool = write_script(dir / "args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
  const std::vector<std::string> arguments = {"version", "two words", "", "$HOME", "a;touch " + marker.string(),
                                              "'quoted' \"double\"", "back\\slash", "*"};
  const auto output = run_hidden_capture(tool.string(), arguments, 5);
  ASSERT_TRUE(output.has_value());
  std::string expected;
  for (const auto& a : arguments) expected += "[" + a + "]";
  EXPECT_EQ(*output, expected);
  // The marker would exist if a shell had read the argument "a;touch ..." as two commands.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ConsoleTool, TimeOutKillsTheToolAndReapsIt) {
  TempDir dir;
  // exec turns the script's shell into sleep, so the process that is killed is the sleeping one
  // itself.
  const auto sleeper = write_script(dir / "sleeper", "echo started; exec sleep 30");
  for (const bool capture : {true, false}) {
    const auto started = Clock::now();
    if (capture) {
      // The tool has already written "started", but output from before a time-out is dropped.
      EXPECT_EQ(run_hidden_capture(sleeper.string(), {}, 1), std::nullopt);
    } else {
      EXPECT_FALSE(run_hidden_status(sleeper.string(), {}, 1));
    }
    const auto took = Clock::now() - started;
    EXPECT_GE(took, std::chrono::seconds(1)) << "killed before its time-out";
    EXPECT_LT(took, std::chrono::seconds(3)) << "not killed after its time-out";
    expect_no_child_left();
  }
}

TEST(ConsoleTool, ToolFinishingJustInsideItsTimeOutCounts) {
  TempDir dir;
  // The tool waits for the test rather than for a time: it ends when the test writes to its pipe,
  // which the test does once the tool has opened it, while the capture is running.
  const auto gate = dir / "gate";
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  const auto tool = write_script(dir / "slowish", "read line < '" + gate.string() + "'; echo done");
  // Needs its own thread, because opening the pipe blocks until the tool reads, and the tool is
  // started by the capture call on this thread.
  std::thread release([&gate] {
    const int fd = open(gate.c_str(), O_WRONLY);  // blocks until the tool opens its end
    if (fd >= 0) {
      (void)!write(fd, "go\n", 3);
      close(fd);
    }
  });
  EXPECT_EQ(run_hidden_capture(tool.string(), {}, 60), std::string("done\n"));
  release.join();
}

TEST(ConsoleTool, GrandchildHoldingThePipeDoesNotHoldUsUp) {
  TempDir dir;
  // The background sleep inherits the output pipe and keeps it open for 20 seconds, so end-of-file
  // does not come when the tool exits.
  const auto tool = write_script(dir / "forks", "echo 1.0.0; sleep 20 & exit 0");
  const auto started = Clock::now();
  EXPECT_EQ(run_hidden_capture(tool.string(), {}, 5), std::string("1.0.0\n"));
  // Four seconds is less than the time-out of five, so the capture must have ended because the
  // tool exited, with its output kept.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(4));
}

TEST(ConsoleTool, ChildInheritsNoOtherDescriptor) {
  TempDir dir;
  const auto marker = dir / "held-open";
  write_file(marker, "x");
  const int leaked = open(marker.c_str(), O_RDONLY);  // deliberately without close-on-exec
  // Descriptors 0 to 2 are the standard streams, which a child gets anyway; a lower number would
  // prove nothing about inheritance.
  ASSERT_GE(leaked, 3);
  // Prints the target of each descriptor the tool's shell has open. "|| true" keeps a descriptor
  // that has gone meanwhile from giving a failing exit code, which would discard the output.
  const auto tool = write_script(dir / "fds", "for f in /proc/$$/fd/*; do readlink \"$f\" || true; done");
  const auto output = run_hidden_capture(tool.string(), {}, 5);
  close(leaked);
  ASSERT_TRUE(output.has_value());
  // Seeing /dev/null proves that the listing worked; without it, a missing marker would mean
  // little.
  EXPECT_NE(output->find("/dev/null"), std::string::npos) << *output;
  EXPECT_EQ(output->find(marker.string()), std::string::npos) << *output;
}

TEST(ConsoleTool, BareNamesSearchOnlyAbsolutePathFolders) {
  TempDir dir;
  write_script(dir / "tesselyn-probe-tool", "echo found");
  write_file(dir / "tesselyn-not-executable", "echo never");
  const auto here = std::filesystem::current_path();
  // The tool now lies in the current folder, so any relative PATH entry that was honoured would
  // find it.
  std::filesystem::current_path(dir.path());
  {
    // The PATH starts with an empty entry, which by convention also means the current folder,
    // followed by "." and "relative/..".
    ScopedEnv path("PATH", std::string(":.:relative/..:") + "/nonexistent");
    EXPECT_EQ(run_hidden_capture("tesselyn-probe-tool", {}, 5), std::nullopt) << "ran a tool from the current folder";
  }
  {
    ScopedEnv path("PATH", "/nonexistent:" + dir.path().string());
    EXPECT_EQ(run_hidden_capture("tesselyn-probe-tool", {}, 5), std::string("found\n"));
    // The folder is searched, but a file without execute permission is not run.
    EXPECT_FALSE(run_hidden_status("tesselyn-not-executable", {}, 5));
  }
  {
    ScopedEnv path("PATH", std::nullopt);
    EXPECT_FALSE(run_hidden_status("tesselyn-probe-tool", {}, 5));
  }
  // Later tests share the working folder, and the temporary one should not be current when it goes
  // away.
  std::filesystem::current_path(here);
}

TEST(ConsoleTool, AbsolutePathFoldersKeepOrderAndDropTheRest) {
  EXPECT_EQ(absolute_path_folders(nullptr), std::vector<std::string>{});
  EXPECT_EQ(absolute_path_folders(""), std::vector<std::string>{});
  // The empty entry, "." and "bin" are dropped. The others keep their order and spelling,
  // including the trailing slash of "/opt/x/".
  EXPECT_EQ(absolute_path_folders("/usr/bin::.:bin:/opt/x/:/bin"),
            (std::vector<std::string>{"/usr/bin", "/opt/x/", "/bin"}));
}

}  // namespace
}  // namespace tesselyn
