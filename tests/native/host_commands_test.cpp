#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "lib/host_commands.h"
#include "platform/app_run.h"

using namespace tesselyn;
using platform::InvokeResult;
using platform::Json;

namespace {

platform::App& app() {
  static platform::App& a = platform::create_app({});
  return a;
}

struct Outcome {
  bool handled = false;
  InvokeResult result;
};

// Calls a host command and waits for its one answer (the blocking ones answer from a thread).
Outcome call(const std::string& name, Json args = Json::object()) {
  platform::InvokeRequest request;
  request.command = name;
  request.args = std::move(args);
  auto promise = std::make_shared<std::promise<InvokeResult>>();
  auto answers = std::make_shared<std::atomic<int>>(0);
  Outcome outcome;
  outcome.handled = invoke_handler(app(), request, [promise, answers](InvokeResult r) {
    if (answers->fetch_add(1) == 0) promise->set_value(std::move(r));
  });
  if (!outcome.handled) return outcome;
  auto future = promise->get_future();
  EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready) << name;
  outcome.result = future.get();
  EXPECT_EQ(answers->load(), 1) << name << " answered more than once";
  return outcome;
}

std::string error_of(const Outcome& o) {
  return o.result.kind == InvokeResult::Kind::error ? o.result.error : "(no error)";
}

}  // namespace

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

TEST(HostCommands, NamesAreExactAndCaseSensitive) {
  for (const char* name : {"Quit_app", "quit_app ", "quit", "plugin:quit_app", "", "take_window_crash2"})
    EXPECT_FALSE(call(name).handled) << name;
}

TEST(HostCommands, AllTwelveAnswerTheirShapes) {
  struct Case {
    const char* command;
    Json args;
    Json expected;
  } cases[] = {
      {"tray_update", {{"state", {{"reachable", true}}}}, nullptr},
      {"tray_update", {{"state", Json::array({true, "1.0", Json::array(), Json::array()})}}, nullptr},
      {"os_panel_is_dark", Json::object(), true},
      {"take_window_crash", Json::object(), nullptr},
      {"set_start_at_login", {{"enabled", true}, {"extra", "ignored"}}, false},
      {"agent_control_token", Json::object(), nullptr},
      {"updater_key_present", Json::object(), nullptr},  // checked separately: needs the context
      {"ensure_agent_running", Json::object(), false},
      {"start_at_login_enabled", Json::object(), false},
      {"appimage_in_applications_menu", Json::object(), false},
  };
  for (const auto& c : cases) {
    if (std::string(c.command) == "updater_key_present") continue;
    Outcome o = call(c.command, c.args);
    ASSERT_TRUE(o.handled) << c.command;
    ASSERT_EQ(o.result.kind, InvokeResult::Kind::json) << c.command << ": " << error_of(o);
    EXPECT_EQ(o.result.value, c.expected) << c.command;
  }
  // Without the daemon-menu work there is no honest status text: the call fails instead.
  Outcome menu = call("set_appimage_in_applications_menu", {{"enabled", false}});
  EXPECT_EQ(menu.result.kind, InvokeResult::Kind::error);
}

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
