/*
 * Sends commands by name through invoke_handler, as the page would, and checks the JSON or error
 * text that comes back. call_now builds the request and captures the answer, which has to arrive
 * before the handler returns. The commands that touch files run under CommandsInTempHome, whose
 * folder replaces HOME, so a test can prepare files there and look at what a command left behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/host_commands.h"
#include "config/app_context.h"
#include "platform/app_run.h"
#include "system/start_at_login.h"
#include "tray_test_env.h"

using namespace tesselyn;
using platform::InvokeResult;
using platform::Json;
using tesselyn::testing::ScopedEnv;
using tesselyn::testing::TempFolder;

namespace {

// The synchronous commands answer before invoke_handler returns.
InvokeResult call_now(const std::string& name, Json args = Json::object()) {
  // Created on the first call and shared by the later ones in this process, so the app outlives a
  // single test.
  static platform::App& app = platform::create_app({});
  std::optional<InvokeResult> answer;
  platform::InvokeRequest request{name, std::move(args)};
  // The callback refers to a local variable, which is sound only for commands that answer before
  // this function returns.
  EXPECT_TRUE(invoke_handler(app, request, [&](InvokeResult r) { answer = std::move(r); }));
  EXPECT_TRUE(answer) << name << " did not answer at once";
  // A missing answer has already failed the check above; the error value just lets the caller
  // carry on without reading an empty optional.
  return answer.value_or(platform::fail("no answer"));
}

class CommandsInTempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // With XDG_CONFIG_HOME unset, the config folder is .config under the temporary home, where the
    // tests below look for it.
    env.set("HOME", home.path().string()).set("XDG_CONFIG_HOME", std::nullopt).set("APPIMAGE", std::nullopt);
  }
  TempFolder home;
  ScopedEnv env;
};

TEST_F(CommandsInTempHome, TakeWindowCrashAnswersTheRecordOnce) {
  std::filesystem::create_directories(home.path() / ".tesselyn");
  std::ofstream(home.path() / ".tesselyn" / "window-crash.txt") << "window panicked: x (a.cpp:1) on thread main\n";
  // The line break that ends the file is not part of the answer.
  EXPECT_EQ(call_now("take_window_crash").value, Json("window panicked: x (a.cpp:1) on thread main"));
  // The first call used up the record, so the second answers null, which is a success with nothing
  // to report.
  EXPECT_EQ(call_now("take_window_crash").value, Json(nullptr));
}

TEST_F(CommandsInTempHome, StartAtLoginSwitchAnswersTheStateAndRecordsTheChoice) {
  // Asking for the state is checked before and after each switch, so the switch's own answer is
  // compared with a separate reading.
  EXPECT_EQ(call_now("start_at_login_enabled").value, Json(false));
  EXPECT_EQ(call_now("set_start_at_login", {{"enabled", true}}).value, Json(true));
  EXPECT_EQ(call_now("start_at_login_enabled").value, Json(true));
  EXPECT_TRUE(std::filesystem::exists(home.path() / ".config" / "autostart" / "Tesselyn.desktop"));
  EXPECT_EQ(call_now("set_start_at_login", {{"enabled", false}}).value, Json(false));
  EXPECT_EQ(call_now("start_at_login_enabled").value, Json(false));
  // The user has chosen: the next start must leave it off.
  EXPECT_TRUE(std::filesystem::exists(*start_at_login_marker_path(config::app_identifier())));
}

TEST_F(CommandsInTempHome, StartAtLoginFailureIsTheCommandsText) {
  std::filesystem::create_directories(home.path() / ".config");
  // A plain file where the folder belongs makes enabling fail.
  std::ofstream(home.path() / ".config" / "autostart") << "not a folder";
  InvokeResult r = call_now("set_start_at_login", {{"enabled", true}});
  EXPECT_EQ(r.kind, InvokeResult::Kind::error);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(CommandsInTempHome, AppImageEntryAbsentWithoutAnAppImage) {
  EXPECT_EQ(call_now("appimage_in_applications_menu").value, Json(false));
}

TEST(TrayCommand, FieldMismatchesFailAndNoTrayMeansNothingToDo) {
  // A null list is a mismatch, not an empty list, and the message names the argument, the command
  // and the field.
  InvokeResult bad = call_now("tray_update", {{"state", {{"reachable", true}, {"sessions", nullptr}}}});
  EXPECT_EQ(bad.kind, InvokeResult::Kind::error);
  EXPECT_EQ(bad.error,
            "invalid args `state` for command `tray_update`: invalid type: null, expected a list of strings at `sessions`");
  // Unknown keys are ignored both inside the state and beside it, and missing fields take their
  // defaults. With no tray to update, the command still succeeds with null.
  InvokeResult fine = call_now("tray_update", {{"state", {{"reachable", true}, {"extra", 1}}}, {"other", 2}});
  EXPECT_EQ(fine.kind, InvokeResult::Kind::json);
  EXPECT_EQ(fine.value, Json(nullptr));
}

}  // namespace
