// A minimal program on the shell layer for the channel and resource round trip in the real web
// view: its own host commands send numbered messages to a page channel from a worker thread,
// answer late (after the page may have been reloaded) and hand out native handles that say when
// they are released.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "config/app_context.h"
#include "platform/app_run.h"
#include "platform/bridge_message.h"
#include "platform/test_harness.h"

using namespace tesselyn;
using namespace tesselyn::platform;

int main() {
  App& app = create_app({});
  set_invoke_handler(app, [](App& app, const InvokeRequest& request, Respond respond) {
    if (request.command == "emit_to_channel") {
      const auto channel = channel_of(request, request.args.value("onEvent", Json()));
      const int count = request.args.value("count", 0);
      if (!channel) {
        respond(fail("no channel"));
        return true;
      }
      std::thread([&app, id = *channel, count, respond] {
        for (int i = 0; i < count; ++i) channel_send(app, id, Json{{"z", "last key first"}, {"seq", i}, {"a", i * 2}});
        respond(ok(count));
      }).detach();
      return true;
    }
    if (request.command == "answer_later") {
      // Answers, and sends one message to the channel, after `ms`: the page may be gone by then.
      const auto channel = channel_of(request, request.args.value("onEvent", Json()));
      const int ms = request.args.value("ms", 0);
      const std::string value = request.args.value("value", "");
      std::thread([&app, channel, ms, value, respond] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (channel) channel_send(app, *channel, Json{{"late", value}});
        respond(ok(value));
      }).detach();
      return true;
    }
    if (request.command == "make_resource") {
      // Says when it is released, so the test sees handles end with their page.
      auto handle = std::shared_ptr<std::string>(new std::string("handle"), [](std::string* h) {
        delete h;
        test_event("resource released");
      });
      respond(ok(add_resource(app, handle)));
      return true;
    }
    return false;
  });
  register_plugin_command(app, "plugin:resources|close", [](App& app, const InvokeRequest& request, Respond respond) {
    const auto rid = request.args.value("rid", 0u);
    respond(close_resource(app, rid) ? ok(nullptr) : fail("no resource " + std::to_string(rid)));
  });
  if (!build_app(app, std::make_shared<const config::AppContext>(config::build_app_context(web_assets()))).ok())
    return 2;
  run_app(app, nullptr);
}
