// Every registered plugin command, sent through the bridge's dispatch with arguments of every
// wrong type while the main loop runs: each call is answered, and nothing the page sends ends
// the program (an exception leaving a main-thread task would). Dialogs that do open are
// dismissed as a user would.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "config/app_context.h"
#include "platform/app_object.h"
#include "platform/bridge.h"

namespace {

using tesselyn::platform::App;
using tesselyn::platform::InvokeRequest;
using tesselyn::platform::InvokeResult;
using tesselyn::platform::Json;

void dismiss_dialogs() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next)
    if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
  g_list_free(windows);
}

// Sends the call as the bridge does and runs the loop until it is answered. The loop sleeps until
// something happens on it (the answer arrives on it, a dialog opens on it); a call never answered
// holds the test until its time-out.
std::optional<InvokeResult> call_while_looping(App& app, const InvokeRequest& request) {
  auto answer = std::make_shared<std::optional<InvokeResult>>();
  // Answers may come from any thread; they are read on this one.
  tesselyn::platform::dispatch_call(app, request, tesselyn::platform::CallOrigin::app_top_frame, [&app, answer](InvokeResult result) {
    tesselyn::platform::run_on_main(app, [answer, result] { *answer = result; });
  });
  while (!*answer) {
    dismiss_dialogs();
    g_main_context_iteration(nullptr, TRUE);
  }
  return *answer;
}

TEST(CommandSweep, WrongTypedArgumentsAreAnsweredAndNeverEndTheProgram) {
  ASSERT_NE(g_getenv("DISPLAY"), nullptr) << "no display: run under with_display.sh";
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "cannot open the display";
  App& app = tesselyn::platform::create_app({"command-sweep"});
  auto context = tesselyn::config::build_app_context({});
  context.config.plugins["updater"]["endpoints"] = Json::array();  // no update server to wait for
  app.context = std::make_shared<const tesselyn::config::AppContext>(std::move(context));
  tesselyn::register_plugins(app);

  std::vector<std::string> commands;
  for (const auto& [name, handler] : app.plugin_commands)
    if (name != "plugin:process|restart") commands.push_back(name);  // takes no arguments: it would restart us
  ASSERT_GT(commands.size(), 20u);

  const std::vector<Json> values = {5, -1, 1.5, "yes", true, nullptr, Json::array({1}), Json{{"a", 1}},
                                    "__CHANNEL__:1", "../../etc/passwd", std::string(300, '[')};
  const std::vector<std::string> keys = {"path", "url", "rid", "options", "message", "title", "kind", "clientConfig",
                                         "headers", "timeout", "onEvent", "directory", "multiple", "filters",
                                         "defaultPath", "paths", "method", "data", "connectTimeout", "body"};
  int calls = 0;
  for (const auto& command : commands) {
    std::vector<Json> shapes = {Json::object()};
    for (const auto& value : values) {
      Json flat = Json::object(), nested = Json::object();
      for (const auto& key : keys) flat[key] = nested[key] = value;
      shapes.push_back(flat);
      shapes.push_back(Json{{"options", nested}});
      shapes.push_back(Json{{"clientConfig", nested}});
    }
    for (const auto& args : shapes) {
      InvokeRequest request;
      request.command = command;
      request.args = args;
      auto answer = call_while_looping(app, request);
      ASSERT_TRUE(answer.has_value()) << command << " left " << args.dump() << " unanswered";
      ++calls;
    }
  }
  EXPECT_GT(calls, 500);

  // The dialog's options are checked with the argument text the bridge uses everywhere.
  struct Case { Json args; std::string error; } cases[] = {
      {{{"options", 5}}, "invalid args `options` for command `plugin:dialog|open`: expected an object"},
      {{{"options", {{"directory", "yes"}}}}, "invalid args `options.directory` for command `plugin:dialog|open`: expected a boolean"},
      {{{"options", {{"multiple", 1}}}}, "invalid args `options.multiple` for command `plugin:dialog|open`: expected a boolean"},
      {{{"options", {{"filters", {{{"name", "x"}, {"extensions", "png"}}}}}}},
       "invalid args `options.filters` for command `plugin:dialog|open`: expected a list of {name, extensions}"},
  };
  for (const auto& c : cases) {
    InvokeRequest request;
    request.command = "plugin:dialog|open";
    request.args = c.args;
    auto answer = call_while_looping(app, request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error, c.error) << c.args.dump();
  }
}

}  // namespace
