/*
 * Sends calls through dispatch_call to one application and checks the answer for host commands,
 * plugin commands and callers outside the application's page. A test builds its request with call,
 * hands over capture as the responder and reads its Answer as soon as the dispatch returns. The
 * application is built once and shared, so what one test adds to it can still be there for the
 * next.
 */
#include <gtest/gtest.h>

#include "platform/app_run.h"
#include "platform/bridge.h"

using namespace tesselyn::platform;

namespace {

// Counting from zero lets a test tell a call that was never answered (0) from one answered twice
// (2).
struct Answer {
  int count = 0;
  InvokeResult result;
};

// The responder keeps a reference, so the Answer must outlive the dispatch that uses it.
Respond capture(Answer& answer) {
  return [&answer](InvokeResult r) {
    ++answer.count;
    answer.result = std::move(r);
  };
}

InvokeRequest call(std::string command, Json args = Json::object()) {
  InvokeRequest request;
  request.command = std::move(command);
  request.args = std::move(args);
  return request;
}

// The static is filled by a lambda that runs on first use, so the handlers are registered once,
// before any dispatch.
App& test_app() {
  static App& app = [] () -> App& {
    App& a = create_app({});
    set_invoke_handler(a, [](App&, const InvokeRequest& request, Respond respond) {
      // Returning false without responding tells the dispatcher that the name is unknown; the
      // error text then comes from the dispatcher.
      if (request.command != "echo") return false;
      respond(ok(request.args));
      return true;
    });
    register_plugin_command(a, "plugin:app|version", [](App&, const InvokeRequest&, Respond respond) {
      respond(ok("9.9.9"));
    });
    register_plugin_command(a, "plugin:path|join", [](App&, const InvokeRequest&, Respond) {
      // Throws before responding, so the "join failed" answer expected below must be made by the
      // dispatcher from the exception's text.
      throw std::runtime_error("join failed");
    });
    return a;
  }();
  return app;
}

}  // namespace

TEST(BridgeDispatch, HostCommandsReachTheHandlerAndUnknownNamesAreNotFound) {
  Answer echo, unknown;
  dispatch_call(test_app(), call("echo", Json{{"b", 1}, {"a", 2}}), CallOrigin::app_top_frame, capture(echo));
  ASSERT_EQ(echo.count, 1);
  EXPECT_EQ(echo.result.value.dump(), R"({"b":1,"a":2})");
  // Names are compared by case: "Echo" does not reach the "echo" handler.
  dispatch_call(test_app(), call("Echo"), CallOrigin::app_top_frame, capture(unknown));
  ASSERT_EQ(unknown.count, 1);
  EXPECT_EQ(unknown.result.kind, InvokeResult::Kind::error);
  EXPECT_EQ(unknown.result.error, "Command Echo not found");
}

TEST(BridgeDispatch, PluginCommandsPassThePermissionSetFirst) {
  struct Case {
    const char* command;
    CallOrigin origin;
    InvokeResult::Kind kind;
    const char* text;  // expected error text, or nullptr to only expect a refusal
  } cases[] = {
      {"plugin:app|version", CallOrigin::app_top_frame, InvokeResult::Kind::json, nullptr},
      {"plugin:app|version", CallOrigin::elsewhere, InvokeResult::Kind::error, nullptr},    // framed or foreign caller
      {"plugin:process|exit", CallOrigin::app_top_frame, InvokeResult::Kind::error, nullptr},    // not in the set
      {"plugin:app|name", CallOrigin::app_top_frame, InvokeResult::Kind::error, "Command plugin:app|name not found"},  // allowed, absent
      {"plugin:path|join", CallOrigin::app_top_frame, InvokeResult::Kind::error, "join failed"},  // a throwing handler
  };
  for (const auto& c : cases) {
    Answer answer;
    dispatch_call(test_app(), call(c.command), c.origin, capture(answer));
    ASSERT_EQ(answer.count, 1) << c.command;
    EXPECT_EQ(answer.result.kind, c.kind) << c.command;
    if (c.text) {
      EXPECT_EQ(answer.result.error, c.text) << c.command;
    }
  }
  Answer version;
  dispatch_call(test_app(), call("plugin:app|version"), CallOrigin::app_top_frame, capture(version));
  EXPECT_EQ(version.result.value, "9.9.9");
}

TEST(BridgeDispatch, HostCommandsAreRefusedOutsideTheAppsPage) {
  Answer answer;
  dispatch_call(test_app(), call("echo"), CallOrigin::elsewhere, capture(answer));
  ASSERT_EQ(answer.count, 1);
  EXPECT_EQ(answer.result.kind, InvokeResult::Kind::error);
  EXPECT_EQ(answer.result.error, "call refused: the caller is not the application's page");
}

TEST(BridgeDispatch, ResourcesAndStateAreKeptPerApplication) {
  App& app = test_app();
  auto value = std::make_shared<int>(5);
  const auto id = add_resource(app, value);
  const auto other = add_resource(app, std::make_shared<int>(6));
  EXPECT_NE(id, other);
  EXPECT_EQ(find_resource(app, id), value);
  EXPECT_TRUE(close_resource(app, id));
  // An id can be closed once; the second close reports false and the lookup gives null.
  EXPECT_FALSE(close_resource(app, id));
  EXPECT_EQ(find_resource(app, id), nullptr);

  struct Marker {
    int n;
  };
  // Must come before manage, because state stays in the shared application.
  EXPECT_EQ(try_state<Marker>(app), nullptr);
  manage(app, std::make_shared<Marker>(Marker{3}));
  ASSERT_NE(try_state<Marker>(app), nullptr);
  EXPECT_EQ(try_state<Marker>(app)->n, 3);
}
