#include "platform/backend/bridge_transport.h"

#include <optional>
#include <string_view>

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
// the answer goes back later as a function call of its own (deliver_to_page_answer).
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

// Every answer and channel message goes through one of these fixed function bodies, with what
// varies as its arguments: WebKit compiles each body once, where a script text of its own per
// answer would be sent, parsed and compiled anew (and kept) every time.
constexpr std::string_view kSettle = "window.__TESSELYN_SETTLE__ && window.__TESSELYN_SETTLE__(a)";
constexpr std::string_view kDeliver = "window.__TESSELYN_DELIVER__ && window.__TESSELYN_DELIVER__(c, a)";

// `text` is valid UTF-8: the answers and messages are written with invalid sequences replaced,
// and cut only between characters.
void call_page_function(App& app, std::string_view body, std::optional<std::uint32_t> channel,
                        const std::string& text) {
  if (!app.native || !app.native->view) return;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "a", g_variant_new_string(text.c_str()));
  if (channel) g_variant_builder_add(&arguments, "{sv}", "c", g_variant_new_uint32(*channel));
  // Held and released here: handed over floating, the arguments (the whole answer) were never
  // freed. No callback: its result would be a script value made in this process. The page's own
  // world.
  GVariant* held = g_variant_ref_sink(g_variant_builder_end(&arguments));
  webkit_web_view_call_async_javascript_function(app.native->view, body.data(), static_cast<gssize>(body.size()),
                                                 held, nullptr, nullptr, nullptr, nullptr, nullptr);
  g_variant_unref(held);
}

}  // namespace

std::vector<std::string> prepare_page_answer(std::uint64_t id, std::string answer) {
  return answer_deliveries(id, answer);
}

void deliver_to_page_answer(App& app, const std::string& delivery) {
  call_page_function(app, kSettle, std::nullopt, delivery);
}

void deliver_to_page_channel(App& app, std::uint32_t id, const Json& message) {
  call_page_function(app, kDeliver, id, channel_message_text(message));
}

}  // namespace tesselyn::platform
