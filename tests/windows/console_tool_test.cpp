/*
 * Runs a small helper program through run_hidden_capture and run_hidden_status and checks how exit
 * codes, output, time-outs and program paths turn into their results. Capture gives the tool's
 * text or nullopt, status gives only success or failure, so one run can succeed for one and fail
 * for the other. The first argument picks what the helper does. Bare program names are looked up
 * in a tool table shared by the process; the test that swaps it must put the old table back before
 * later tests run.
 */
#include "platform/backend/console_tool.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/windows/processes/tool_table.h"
#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform::windows {
namespace {

using Clock = std::chrono::steady_clock;

// Gives a full path, because a bare name would go to the tool table instead of to this file.
std::string fake_tool() { return test::beside_test_program(L"fake_tool.exe"); }

// One run and what both functions must make of it. The two expectations are separate: output that
// is not UTF-8 gives no capture although the status is true.
struct RunnerCase {
  const char* name;
  std::vector<std::string> arguments;
  unsigned timeout_seconds;
  std::optional<std::string> capture;
  bool status;
};

TEST(ConsoleTool, OutcomesFoldIntoOneValue) {
  // An empty output is "" and differs from nullopt, which stands for no answer. 1100000 bytes
  // exceed 1 MiB (1048576), so the capture is dropped, yet the status stays true because the tool
  // itself succeeded. "\r\n" comes back as written, with no newline translation.
  const std::vector<RunnerCase> cases = {
      {"prints", {"print", "light 0x1\r\n"}, 5, "light 0x1\r\n", true},
      {"empty output is present", {"print", ""}, 5, "", true},
      {"exit 1 after writing", {"exit", "1"}, 5, std::nullopt, false},
      {"exit 0xFF", {"exit", "255"}, 5, std::nullopt, false},
      {"not UTF-8", {"bad-utf8"}, 5, std::nullopt, true},
      {"64 KiB, more than the pipe holds", {"bytes", "65536"}, 10, std::string(65536, 'x'), true},
      {"past 1 MiB is not an answer", {"bytes", "1100000"}, 10, std::nullopt, true},
      {"standard input is empty", {"stdin"}, 5, "eof", true},
      {"unknown mode", {"nothing"}, 5, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tool is started afresh for each function, so the time-out counts for each run alone.
    EXPECT_EQ(run_hidden_capture(fake_tool(), c.arguments, c.timeout_seconds), c.capture);
    EXPECT_EQ(run_hidden_status(fake_tool(), c.arguments, c.timeout_seconds), c.status);
  }
}

TEST(ConsoleTool, ArgumentsArriveUnchanged) {
  // A Windows process receives one command-line string, so each argument has to survive quoting
  // and splitting. In the value back\\"quote the two backslashes before the quote must be doubled
  // and the quote escaped, five backslashes in all. The last backslash of an argument with spaces
  // must be doubled too, or it would escape the closing quote.
  const std::vector<std::string> arguments = {
      "plain",
      "",
      "two words",
      "tab\there",
      "say \"hi\"",
      "\"",
      "\\",
      "trailing\\",
      "trailing space\\",
      "C:\\Program Files\\Tesselyn\\",
      "back\\\\\"quote",
      "\\\\server\\share",
      "new\nline",
      "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      "Grüße 日本 😀",
      "%PATH% & | < > ^",
  };
  // The mode word comes first and is not part of the expected output.
  std::vector<std::string> command = {"args"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const auto output = run_hidden_capture(fake_tool(), command, 5);
  ASSERT_TRUE(output);
  std::string expected;
  // A NUL ends each argument, as no argument can contain one. The empty argument thus shows as a
  // lone NUL and cannot vanish unnoticed.
  for (const auto& argument : arguments) expected += argument + '\0';
  EXPECT_EQ(*output, expected);
}

TEST(ConsoleTool, TimeOutEndsTheTool) {
  const auto started = Clock::now();
  EXPECT_EQ(run_hidden_capture(fake_tool(), {"sleep", "60000"}, 1), std::nullopt);
  const auto capture_took = Clock::now() - started;
  // The lower bound shows that the tool was given its full second; the upper one lies far below
  // the sleep it asked for.
  EXPECT_GE(capture_took, std::chrono::seconds(1));
  EXPECT_LT(capture_took, std::chrono::seconds(10));

  const auto again = Clock::now();
  EXPECT_FALSE(run_hidden_status(fake_tool(), {"sleep", "60000"}, 1));
  EXPECT_LT(Clock::now() - again, std::chrono::seconds(10));

  // Output that keeps coming does not keep the tool alive past its time.
  const auto trickle = Clock::now();
  EXPECT_EQ(run_hidden_capture(fake_tool(), {"trickle"}, 1), std::nullopt);
  EXPECT_LT(Clock::now() - trickle, std::chrono::seconds(10));

  // A tool that writes past the limit is ended at once, not left blocked on a full pipe.
  const auto flood = Clock::now();
  // The time-out of 30 seconds is above the 10 allowed below, so passing shows that the size limit
  // ended the tool and not the clock.
  EXPECT_EQ(run_hidden_capture(fake_tool(), {"bytes", "3000000"}, 30), std::nullopt);
  EXPECT_LT(Clock::now() - flood, std::chrono::seconds(10));

  // A tool that ends within its time-out counts.
  EXPECT_EQ(run_hidden_capture(fake_tool(), {"sleep", "200"}, 2), "");
}

TEST(ConsoleTool, GrandchildHoldingThePipeDoesNotHoldUsUp) {
  const auto started = Clock::now();
  // A pipe reaches its end only when every process holding its write end has closed it, so reading
  // to the end would wait for the grandchild. The result has to come once the direct child is
  // done, and well before the time-out of 20 seconds.
  EXPECT_EQ(run_hidden_capture(fake_tool(), {"grandchild", "6000"}, 20), "parent\n");
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(4));
}

TEST(ConsoleTool, BareNamesComeOnlyFromTheToolTable) {
  const auto system = system_tool_table();
  ASSERT_TRUE(system.count("reg"));
  ASSERT_TRUE(system.count("schtasks"));
  for (const auto& [name, path] : system) {
    std::wstring lower = path;
    // Windows paths ignore letter case, so the folder is compared in lower case.
    for (auto& c : lower) c = static_cast<wchar_t>(towlower(c));
    EXPECT_NE(lower.find(L"\\system32\\"), std::wstring::npos) << name;
  }

  const auto fake = *to_wide(fake_tool());
  // The call hands back the table it displaced, which is kept for the last line of the test.
  const ToolTable previous = replace_tool_table({{"reg", fake}});
  EXPECT_EQ(run_hidden_capture("reg", {"print", "swapped"}, 5), "swapped");
  // The lookup ignores letter case and an ".exe" ending, so this finds the entry "reg".
  EXPECT_EQ(run_hidden_capture("REG.EXE", {"print", "swapped"}, 5), "swapped");
  // The swapped table has no such entry, and the real system tool must not step in for it.
  EXPECT_EQ(run_hidden_capture("schtasks", {"print", "x"}, 5), std::nullopt);
  // The file does exist beside the test program, a place where Windows itself searches for bare
  // names. Failing here shows that no such search takes place.
  EXPECT_FALSE(run_hidden_status("fake_tool", {"print", "x"}, 5));
  EXPECT_FALSE(run_hidden_status("fake_tool.exe", {"print", "x"}, 5));
  // The checks above are EXPECTs, which carry on after a failure, so this line is still reached
  // then.
  replace_tool_table(previous);
}

TEST(ConsoleTool, PathsTheGateRefusesRunNothing) {
  const std::string folder = fake_tool().substr(0, fake_tool().find_last_of('\\'));
  // Windows drops a trailing dot or space from a file name, so those two spellings would otherwise
  // start the real helper. "C:fake_tool.exe" depends on the current folder of the drive, and NUL
  // names a device in whatever folder it is written.
  const std::vector<std::string> refused = {
      "",
      "C:fake_tool.exe",
      "fake_tool.exe",
      ".\\fake_tool.exe",
      "\\\\.\\pipe\\fake",
      folder + "\\fake_tool.exe.",
      folder + "\\fake_tool.exe ",
      folder + "\\fake_tool.exe:stream",
      folder + "\\NUL",
      std::string("C:\\missing\\tool.exe"),
  };
  for (const auto& program : refused) {
    SCOPED_TRACE(program);
    const auto started = Clock::now();
    EXPECT_EQ(run_hidden_capture(program, {"print", "x"}, 5), std::nullopt);
    EXPECT_FALSE(run_hidden_status(program, {"print", "x"}, 5));
    // Less than the time-out of 5 seconds for both calls together, so a refusal cannot be a tool
    // that was started and then timed out.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
  }
  // Forward slashes and a "\\?\" prefix name the same file.
  std::string forward = fake_tool();
  for (auto& c : forward)
    if (c == '\\') c = '/';
  EXPECT_EQ(run_hidden_capture(forward, {"print", "ok"}, 5), "ok");
  EXPECT_EQ(run_hidden_capture("\\\\?\\" + fake_tool(), {"print", "ok"}, 5), "ok");
}

}  // namespace
}  // namespace tesselyn::platform::windows
