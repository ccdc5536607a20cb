/*
 * Checks the crash record from its text to its file: how the line is built, how the file under
 * HOME is written and taken, and how panics on different threads reach it through the hook. Much
 * here rests on one rule: a record on disk blocks later ones until take_window_crash() returns its
 * text and removes the file. CrashFile points HOME at a temporary folder before each test, and
 * CrashHook builds the hook chain on top of that. HOME and the panic hook belong to the whole
 * process, so these tests must not run side by side within it.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "system/crash_record.h"
#include "system/panic.h"
#include "tray_test_env.h"

using namespace tesselyn;
using tesselyn::testing::ScopedEnv;
using tesselyn::testing::TempFolder;

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FormatCase {
  const char* name;
  std::optional<std::string> message;
  std::string file;
  unsigned line;
  std::string thread;
  std::string record;
};

// The record keeps the first line of the message, trimmed, and the part of the path after its last
// slash of either kind. The limit counts characters, not bytes: 401 two-byte letters (802 bytes)
// come out as 400 letters (800 bytes), with none split.
TEST(CrashRecord, LineFormat) {
  const FormatCase cases[] = {
      {"plain", "embedded tray icon decodes", "src/tray/tray_icons.cpp", 224, "main",
       "window panicked: embedded tray icon decodes (tray_icons.cpp:224) on thread main"},
      {"first line, CR LF dropped", "first line\r\nsecond", "a.cpp", 1, "main",
       "window panicked: first line (a.cpp:1) on thread main"},
      {"trimmed", "  \t padded \t ", "a.cpp", 2, "unnamed", "window panicked: padded (a.cpp:2) on thread unnamed"},
      {"no message", std::nullopt, "a.cpp", 3, "context", "window panicked: (no message) (a.cpp:3) on thread context"},
      {"empty message", "", "a.cpp", 4, "main", "window panicked:  (a.cpp:4) on thread main"},
      {"empty first line", "\nrest", "a.cpp", 4, "main", "window panicked:  (a.cpp:4) on thread main"},
      {"backslashes", "m", "C:\\src\\lib\\run.cpp", 5, "main", "window panicked: m (run.cpp:5) on thread main"},
      {"both kinds of slash", "m", "a\\b/c\\d.cpp", 6, "main", "window panicked: m (d.cpp:6) on thread main"},
      {"slash last", "m", "a\\b/c/e.cpp", 6, "main", "window panicked: m (e.cpp:6) on thread main"},
      {"bare name", "m", "x.cpp", 7, "main", "window panicked: m (x.cpp:7) on thread main"},
      {"cut to 400", std::string(1000, 'a'), "x.cpp", 8, "main",
       "window panicked: " + std::string(400, 'a') + " (x.cpp:8) on thread main"},
      {"cut on character boundary", repeat("\u00E9", 401), "x.cpp", 9, "main",
       "window panicked: " + repeat("\u00E9", 400) + " (x.cpp:9) on thread main"},
      {"invalid bytes replaced", "bad \xFF here", "x.cpp", 10, "main",
       "window panicked: bad \uFFFD here (x.cpp:10) on thread main"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(crash_record_line(c.message, c.file, c.line, c.thread), c.record) << c.name;
}

class CrashFile : public ::testing::Test {
 protected:
  void SetUp() override { env.set("HOME", home.path().string()); }
  std::filesystem::path record() const { return home.path() / ".tesselyn" / "window-crash.txt"; }
  TempFolder home;
  ScopedEnv env;
};

TEST_F(CrashFile, PathFollowsHome) {
  EXPECT_EQ(window_crash_path(), record());
  env.set("HOME", std::nullopt);
  EXPECT_EQ(window_crash_path(), std::nullopt);
  EXPECT_EQ(take_window_crash(), std::nullopt);
  env.set("HOME", "");
  EXPECT_EQ(window_crash_path(), std::nullopt);
}

// The second write is dropped because the file exists, so the earliest panic survives. Taking the
// record removes it, which is why a second take finds nothing and "third" can be written.
TEST_F(CrashFile, FirstRecordIsKeptUntilTaken) {
  write_crash_record(record(), "first");  // creates the missing .tesselyn folder
  write_crash_record(record(), "second");
  EXPECT_EQ(slurp(record()), "first");
  EXPECT_EQ(take_window_crash(), "first");
  EXPECT_FALSE(std::filesystem::exists(record()));
  EXPECT_EQ(take_window_crash(), std::nullopt);
  write_crash_record(record(), "third");
  EXPECT_EQ(take_window_crash(), "third");
}

TEST_F(CrashFile, AFolderAtThePathIsLeftAlone) {
  std::filesystem::create_directories(record());
  write_crash_record(record(), "x");
  EXPECT_EQ(take_window_crash(), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(record()));
}

TEST_F(CrashFile, ALinkAtThePathIsNeverFollowed) {
  std::filesystem::create_directories(record().parent_path());
  auto target = home.path() / "elsewhere.txt";
  // The target does not exist, so the link dangles. An ordinary open for writing would follow it
  // and create elsewhere.txt, which is what the check below would notice.
  std::filesystem::create_symlink(target, record());
  write_crash_record(record(), "x");
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A record with no text in it must still be removed, since a file left at the path would keep
// later panics from being recorded.
TEST_F(CrashFile, WhiteSpaceOnlyRecordIsDeletedAndAnsweredNull) {
  std::filesystem::create_directories(record().parent_path());
  std::ofstream(record()) << "\n\n\n";
  EXPECT_EQ(take_window_crash(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(record()));
}

TEST_F(CrashFile, NonUtf8RecordIsTakenWithReplacementsAndNoLongerBlocks) {
  std::filesystem::create_directories(record().parent_path());
  // 0xC3 announces a two-byte character, but 0x28 is a plain "(" and cannot continue it. Only the
  // first byte is replaced, the bracket stays, and the final newline is dropped.
  std::ofstream(record(), std::ios::binary) << "window panicked: \xC3\x28 broken\n";
  EXPECT_EQ(take_window_crash(), "window panicked: \uFFFD( broken");
  write_crash_record(record(), "later");
  EXPECT_EQ(take_window_crash(), "later");
}

// The hook goes in front of whatever was installed before and hands every panic on to it.
class CrashHook : public CrashFile {
 protected:
  // The order matters: the collecting hook must be in place before install_crash_record_hook(),
  // which chains to whatever it finds. Set afterwards, the collecting hook would replace the crash
  // hook and no record would be written.
  void SetUp() override {
    CrashFile::SetUp();
    saved = take_panic_hook();
    set_panic_hook([this](const PanicInfo& info) { passed_on.push_back(info.message.value_or("?")); });
    install_crash_record_hook();
  }
  // The collecting hook holds a pointer to this fixture, so it has to be gone before the fixture
  // is destroyed.
  void TearDown() override { set_panic_hook(saved); }
  // panic() throws after the hooks have run. The exception is caught on the same thread, because
  // one leaving a thread function ends the process.
  static void panic_here(const std::string& message) {
    try {
      panic(message);
    } catch (const PanicUnwind&) {
    }
  }
  PanicHook saved;
  std::vector<std::string> passed_on;
};

TEST_F(CrashHook, RecordsTheFirstPanicOfAnyThreadAndCallsThePreviousHook) {
  // Joining each thread before the next starts fixes the order of the panics and lets passed_on be
  // filled from several threads without a lock.
  std::thread([] { panic_here("worker broke\nmore detail"); }).join();
  std::thread([] {
    pthread_setname_np(pthread_self(), "ctx-builder");
    panic_here("named broke");
  }).join();
  const std::string first = take_window_crash().value_or("");
  EXPECT_TRUE(first.starts_with("window panicked: worker broke (crash_record_test.cpp:")) << first;
  EXPECT_TRUE(first.ends_with(") on thread unnamed")) << first;
  std::thread([] {
    pthread_setname_np(pthread_self(), "ctx-builder");
    panic_here("named broke");
  }).join();
  EXPECT_TRUE(take_window_crash().value_or("").ends_with(" on thread ctx-builder"));
  panic_here("on main");
  EXPECT_TRUE(take_window_crash().value_or("").ends_with(" on thread main"));
  // Four panics are passed on although only three records were taken: the first "named broke"
  // found a record in its way, yet still reached the previous hook.
  EXPECT_EQ(passed_on, (std::vector<std::string>{"worker broke\nmore detail", "named broke", "named broke", "on main"}));
}

TEST_F(CrashHook, WithoutHomeNothingIsWrittenButThePreviousHookRuns) {
  env.set("HOME", std::nullopt);
  panic_here("no home");
  EXPECT_FALSE(std::filesystem::exists(home.path() / ".tesselyn"));
  EXPECT_EQ(passed_on, std::vector<std::string>{"no home"});
}

// The death test runs its statement in a child process, so this process survives and learns of the
// panic from the file the child leaves under the same HOME. An exception carries no source
// position, hence <unknown>:0.
TEST_F(CrashHook, UncaughtExceptionLeavesARecord) {
  EXPECT_DEATH(
      {
        route_uncaught_exceptions_to_panic_hook();
        std::thread([] { throw std::runtime_error("thrown and never caught"); }).join();
      },
      "");
  EXPECT_EQ(take_window_crash(), "window panicked: thrown and never caught (<unknown>:0) on thread unnamed");
}

}  // namespace
