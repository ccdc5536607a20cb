/*
 * Drives the host commands through invoke_handler() as a page's request would, and checks the
 * exact error texts, the command names and the type of each answer. The call() helper turns the
 * callback into a plain return value, so the tests read the same whether a command answers at once
 * or from a thread. Commands that look at the user's files run in HostCommandsInEmptyHome, which
 * swaps the environment for an empty folder and puts it back afterwards. The environment and the
 * one App are shared by the whole process, so the tests must run one after another.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <unistd.h>

#include "app/host_commands.h"
#include "platform/app_run.h"
#include "platform/json_mismatch.h"

using namespace tesselyn;
using tesselyn::platform::wrong_type_message;
using platform::InvokeResult;
using platform::Json;

namespace {

// Built on first use and then shared by the tests here, so state a command leaves in the App is
// still there for the next one.
platform::App& app() {
  static platform::App& a = platform::create_app({});
  return a;
}

// The result means something only when handled is true; for an unknown command it stays as
// default-constructed.
struct Outcome {
  bool handled = false;
  InvokeResult result;
};

// Calls a host command and waits for its one answer (the blocking ones answer from a thread).
Outcome call(const std::string& name, Json args = Json::object()) {
  platform::InvokeRequest request;
  request.command = name;
  request.args = std::move(args);
  // The promise and the counter are shared with the callback, which may be kept by another thread
  // and run after this function's own variables are gone.
  auto promise = std::make_shared<std::promise<InvokeResult>>();
  auto answers = std::make_shared<std::atomic<int>>(0);
  Outcome outcome;
  outcome.handled = invoke_handler(app(), request, [promise, answers](InvokeResult r) {
    // Setting a promise twice throws, so only the first answer goes in. Later ones just raise the
    // counter, which the check below reads.
    if (answers->fetch_add(1) == 0) promise->set_value(std::move(r));
  });
  // An unhandled command is not expected to call back, so waiting for it would only run into the
  // time-out.
  if (!outcome.handled) return outcome;
  auto future = promise->get_future();
  EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready) << name;
  outcome.result = future.get();
  EXPECT_EQ(answers->load(), 1) << name << " answered more than once";
  return outcome;
}

// The placeholder makes a command that unexpectedly succeeds fail the comparison with readable
// text instead of an empty string.
std::string error_of(const Outcome& o) {
  return o.result.kind == InvokeResult::Kind::error ? o.result.error : "(no error)";
}

}  // namespace

// A decoding failure is still a handled command: it answers with an error. Keys are matched by
// case, so "Enabled" counts as missing, while a null under the right key is present and reported
// as the wrong type.
TEST(HostCommands, ArgumentDecodingFailures) {
  struct Case {
    const char* command;
    Json args;
    std::string expected;
  } cases[] = {
      {"set_start_at_login", Json::object(),
       "invalid args `enabled` for command `set_start_at_login`: command set_start_at_login missing required key enabled"},
      {"set_start_at_login", {{"enabled", "true"}},
       "invalid args `enabled` for command `set_start_at_login`: invalid type: string \"true\", expected a boolean"},
      {"set_start_at_login", {{"enabled", nullptr}},
       "invalid args `enabled` for command `set_start_at_login`: invalid type: null, expected a boolean"},
      {"set_start_at_login", {{"Enabled", true}},
       "invalid args `enabled` for command `set_start_at_login`: command set_start_at_login missing required key enabled"},
      {"set_appimage_in_applications_menu", {{"enabled", 1}},
       "invalid args `enabled` for command `set_appimage_in_applications_menu`: invalid type: integer `1`, expected a boolean"},
      {"tray_update", Json::object(),
       "invalid args `state` for command `tray_update`: command tray_update missing required key state"},
      {"tray_update", {{"state", "on"}},
       "invalid args `state` for command `tray_update`: invalid type: string \"on\", expected struct TrayState"},
  };
  for (const auto& c : cases) {
    Outcome o = call(c.command, c.args);
    ASSERT_TRUE(o.handled) << c.command;
    EXPECT_EQ(error_of(o), c.expected) << c.args.dump();
  }
}

// The message tells integers from floating point numbers and shows their value, but gives only the
// kind for lists and objects. Strings are quoted and escaped, so a"b appears as "a\"b".
TEST(HostCommands, WrongTypeMessagesNameWhatWasFound) {
  struct Case {
    Json value;
    const char* expected;
  } cases[] = {
      {Json(1.5), "invalid type: floating point `1.5`, expected a boolean"},
      {Json(-3), "invalid type: integer `-3`, expected a boolean"},
      {Json::array(), "invalid type: sequence, expected a boolean"},
      {Json::object(), "invalid type: map, expected a boolean"},
      {Json("a\"b"), "invalid type: string \"a\\\"b\", expected a boolean"},
  };
  for (const auto& c : cases) EXPECT_EQ(wrong_type_message(c.value, "a boolean"), c.expected);
}

// There is no trimming, case folding or prefix matching: "quit_app " with its trailing space is as
// unknown as "quit".
TEST(HostCommands, NamesAreExactAndCaseSensitive) {
  for (const char* name : {"Quit_app", "quit_app ", "quit", "plugin:quit_app", "", "take_window_crash2"})
    EXPECT_FALSE(call(name).handled) << name;
}

// The bodies read and write files under the home folder: give them an empty one of their own.
class HostCommandsInEmptyHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    home_ = std::filesystem::temp_directory_path() / ("host-commands-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home_);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "APPIMAGE", "PATH"}) {
      const char* value = std::getenv(name);
      // The value is copied, since the pointer from getenv() may not outlive the setenv() calls
      // below. An unset variable is kept apart from an empty one so that TearDown can restore
      // either.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home_.c_str(), 1);
    // Set explicitly because values inherited from the session would lead the commands past the
    // new HOME to the user's real folders.
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
    setenv("PATH", home_.c_str(), 1);  // no daemon to be found anywhere
    unsetenv("APPIMAGE");
  }
  // Without this, later tests would inherit a PATH and HOME that name a deleted folder.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::filesystem::remove_all(home_);
  }
  std::filesystem::path home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Only the type is checked in the table, as some values depend on the machine. The two tray_update
// rows show that the state may come as an object with fields left out or as a list by position,
// and set_start_at_login shows that unknown keys are ignored.
TEST_F(HostCommandsInEmptyHome, EveryCommandAnswersItsShape) {
  enum class Shape { null, boolean, text_or_null };
  struct Case {
    const char* command;
    Json args;
    Shape shape;
  } cases[] = {
      {"tray_update", {{"state", {{"reachable", true}}}}, Shape::null},
      {"tray_update", {{"state", Json::array({true, "1.0", Json::array(), Json::array()})}}, Shape::null},
      {"os_panel_is_dark", Json::object(), Shape::boolean},
      {"take_window_crash", Json::object(), Shape::text_or_null},
      {"set_start_at_login", {{"enabled", false}, {"extra", "ignored"}}, Shape::boolean},
      {"agent_control_token", Json::object(), Shape::text_or_null},
      {"ensure_agent_running", Json::object(), Shape::boolean},
      {"installed_as_appimage", Json::object(), Shape::boolean},
      {"start_at_login_enabled", Json::object(), Shape::boolean},
      {"appimage_in_applications_menu", Json::object(), Shape::boolean},
  };
  for (const auto& c : cases) {
    Outcome o = call(c.command, c.args);
    ASSERT_TRUE(o.handled) << c.command;
    // Stops here on an error answer, so that its text is reported rather than a misleading
    // complaint about the value's type.
    ASSERT_EQ(o.result.kind, InvokeResult::Kind::json) << c.command << ": " << error_of(o);
    const Json& v = o.result.value;
    switch (c.shape) {
      case Shape::null: EXPECT_TRUE(v.is_null()) << c.command << " " << v.dump(); break;
      case Shape::boolean: EXPECT_TRUE(v.is_boolean()) << c.command << " " << v.dump(); break;
      case Shape::text_or_null:
        // Absence has to be told as null: an empty string fails this check.
        EXPECT_TRUE(v.is_null() || (v.is_string() && !v.get<std::string>().empty())) << c.command << " " << v.dump();
        break;
    }
  }
  // In an empty home there is no crash record, no token, no login item and no AppImage.
  EXPECT_EQ(call("take_window_crash").result.value, nullptr);
  EXPECT_EQ(call("agent_control_token").result.value, nullptr);
  EXPECT_EQ(call("installed_as_appimage").result.value, false);
  EXPECT_EQ(call("appimage_in_applications_menu").result.value, false);
}

// The variable alone is not enough: it must name an existing file, so a missing path and a folder
// both give false.
TEST(HostCommands, InstalledAsAppimageOnlyForAnExistingFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("appimage-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "Tesselyn.AppImage";
  std::ofstream(file) << "x";
  struct Case {
    std::optional<std::string> value;
    bool expected;
  } cases[] = {
      {std::nullopt, false}, {"", false}, {(dir / "missing").string(), false}, {dir.string(), false},
      {file.string(), true},
  };
  // All cases run in one process, so the command has to read APPIMAGE afresh on each call; an
  // answer remembered from the first case would fail the last.
  for (const auto& c : cases) {
    if (c.value)
      setenv("APPIMAGE", c.value->c_str(), 1);
    else
      unsetenv("APPIMAGE");
    Outcome o = call("installed_as_appimage");
    EXPECT_EQ(o.result.value, c.expected) << c.value.value_or("(unset)");
  }
  unsetenv("APPIMAGE");
  std::filesystem::remove_all(dir);
}
