#include "platform/backend/bridge_transport.h"

#include "platform/backend/shared_calls.h"
#include "platform/bridge.h"
#include "platform/bridge_message.h"
#include "platform/bridge_script.h"
#include "platform/linux/native_app.h"

namespace tesselyn::platform {

namespace {

CallOrigin origin_of_calls(App& app) {
  const char* uri = app.native->view ? webkit_web_view_get_uri(app.native->view) : nullptr;
  return uri && is_app_page(uri) ? CallOrigin::app_top_frame : CallOrigin::elsewhere;
}

// A plain message: the value is read here and now, while the context WebKit made for it lives;
// the answer goes back later as a script of its own (deliver_to_page_answer).
void on_invoke(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  App& app = *static_cast<App*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // The page's side posts strings only: anything else is not a call and has no id to answer by.
  if (!value || !jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  if (!text) return;
  std::string message(text);
  g_free(text);
  receive_bridge_call(app, std::move(message), origin_of_calls(app), Posters::every_frame);
}

void add_user_script(WebKitUserContentManager* manager, const std::string& source) {
  // Only the top frame of the app's own page: frames and foreign pages get none of it.
  const gchar* const allow[] = {"tesselyn://localhost/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

void install_bridge(App& app, WebKitUserContentManager* manager) {
  app.bridge_key = new_bridge_key();
  g_signal_connect(manager, "script-message-received::invoke", G_CALLBACK(on_invoke), &app);
  webkit_user_content_manager_register_script_message_handler(manager, "invoke");
  add_user_script(manager, bridge_script(app.bridge_key));
  for (const auto& script : app.init_scripts) add_user_script(manager, script);
}

namespace {

void run_page_script(App& app, const std::string& script) {
  if (!app.native || !app.native->view) return;
  webkit_web_view_evaluate_javascript(app.native->view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

std::vector<std::string> prepare_page_answer(std::uint64_t id, std::string answer) {
  return answer_delivery_scripts(id, answer);
}

void deliver_to_page_answer(App& app, const std::string& delivery) { run_page_script(app, delivery); }

void deliver_to_page_channel(App& app, std::uint32_t id, const Json& message) {
  run_page_script(app, channel_delivery_script(id, message));
}

}  // namespace tesselyn::platform
