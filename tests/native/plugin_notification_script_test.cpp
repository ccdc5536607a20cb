// The page-side replacement of the Notification interface, run in a bare JavaScript context with
// a recording stand-in for the bridge global.
#include <gtest/gtest.h>

#include <jsc/jsc.h>

#include <string>

#include "platform/plugins/notification.h"

namespace {

class NotificationScript : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = jsc_context_new();
    run(R"js(
      globalThis.window = globalThis;
      globalThis.EventTarget = class {};
      globalThis.calls = [];
      globalThis.grantedAnswer = true;
      globalThis.__TESSELYN_HOST__ = {
        invoke(cmd, args) {
          calls.push(cmd + " " + JSON.stringify(args === undefined ? null : args));
          if (cmd === "plugin:notification|is_permission_granted") return Promise.resolve(grantedAnswer);
          if (cmd === "plugin:notification|request_permission") return Promise.resolve("granted");
          return Promise.resolve(null);
        },
      };
    )js");
  }
  void TearDown() override { g_object_unref(context_); }

  // Evaluates the code and returns its result as text, so a count of none reads "0" and no result
  // reads "undefined". A thrown exception is returned as "exception: ..." instead of failing the
  // test, so a caller that ignores the return value also ignores the exception.
  std::string run(const std::string& code) {
    JSCValue* value = jsc_context_evaluate(context_, code.c_str(), -1);
    if (JSCException* exception = jsc_context_get_exception(context_)) {
      // The message belongs to the exception, so it is copied before the exception is cleared.
      // Without the clearing, the next call would find the same exception again.
      std::string text = jsc_exception_get_message(exception);
      jsc_context_clear_exception(context_);
      g_object_unref(value);
      return "exception: " + text;
    }
    char* text = jsc_value_to_string(value);
    std::string out = text ? text : "";
    g_free(text);
    g_object_unref(value);
    return out;
  }

  JSCContext* context_ = nullptr;
};

TEST_F(NotificationScript, GrantedHostShowsNotificationsThroughTheNotifyCommand) {
  // Any exception while loading would come back as other text and stop the test here.
  ASSERT_EQ(run(tesselyn::platform::kNotificationScript), "undefined");
  // The permission question was asked at load; its answer has arrived once the jobs ran.
  EXPECT_EQ(run("Notification.permission"), "granted");
  run(R"js(new Notification("Agent needs you", { body: "Waiting on studio" }))js");
  EXPECT_EQ(run("calls.join('\\n')"),
            "plugin:notification|is_permission_granted null\n"
            "plugin:notification|notify {\"options\":{\"title\":\"Agent needs you\",\"body\":\"Waiting on studio\"}}");
}

TEST_F(NotificationScript, UndecidedPermissionShowsNothingUntilRequested) {
  // Has to come before the script, which asks for the permission as it loads and would otherwise
  // be told true.
  run("grantedAnswer = false");
  run(tesselyn::platform::kNotificationScript);
  EXPECT_EQ(run("Notification.permission"), "default");
  run(R"js(new Notification("hidden"))js");
  EXPECT_EQ(run("calls.filter((c) => c.includes('notify')).length"), "0");
  run("Notification.requestPermission().then((p) => { globalThis.answer = p; })");
  // Read in a separate call because `answer` is set by a promise callback, which runs after the
  // code that requested it.
  EXPECT_EQ(run("answer"), "granted");
  EXPECT_EQ(run("Notification.permission"), "granted");
  run(R"js(new Notification("shown"))js");
  EXPECT_EQ(run("calls.filter((c) => c.includes('|notify')).length"), "1");
}

TEST_F(NotificationScript, AHostThatAppearsAfterTheScriptIsAskedWhenFirstNeeded) {
  // The Windows page publishes its transport only once its own first script runs.
  run("globalThis.laterHost = globalThis.__TESSELYN_HOST__; delete globalThis.__TESSELYN_HOST__;");
  run(tesselyn::platform::kNotificationScript);
  // Loading without a bridge must not throw away the chance to ask: nothing has been sent yet, and
  // the question goes out with the first notification, ahead of the notify command.
  EXPECT_EQ(run("calls.length"), "0");
  run("globalThis.__TESSELYN_HOST__ = laterHost");
  run(R"js(new Notification("late", { body: "still shown" }))js");
  EXPECT_EQ(run("calls.join('\\n')"),
            "plugin:notification|is_permission_granted null\n"
            "plugin:notification|notify {\"options\":{\"title\":\"late\",\"body\":\"still shown\"}}");
  EXPECT_EQ(run("Notification.permission"), "granted");
}

TEST_F(NotificationScript, ThePageCannotReplaceItAgain) {
  run(tesselyn::platform::kNotificationScript);
  // The assignment may throw or be ignored, and both are accepted. Had it worked, Notification
  // would be 5 and the typeof below would give "undefined".
  run("try { window.Notification = 5; } catch (e) {}");
  EXPECT_EQ(run("typeof Notification.requestPermission"), "function");
}

}  // namespace
