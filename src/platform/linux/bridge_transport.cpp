#include "platform/backend/bridge_transport.h"

#include "platform/backend/shared_calls.h"
#include "platform/bridge.h"
#include "platform/bridge_message.h"
#include "platform/bridge_script.h"
#include "platform/linux/native_app.h"

namespace tesselyn::platform {

namespace {

bool top_frame_of_app_page(App& app) {
  if (!app.native->view) return false;
  const char* uri = webkit_web_view_get_uri(app.native->view);
  return uri && is_app_page(uri);
}

// Answers the page's promise with the reply, which it holds until then; an answer for a page
// that has gone only lets go of the reply. The value is made in the bridge's own script context,
// which lives as long as the program, never in the context of the message, which ends with its
// page.
PageAnswer reply_to(App& app, WebKitScriptMessageReply* reply) {
  return [&app, reply](const InvokeResult* result) {
    if (result && result->kind == InvokeResult::Kind::error) {
      webkit_script_message_reply_return_error_message(reply, result->error.c_str());
    } else if (result) {
      const std::string text = encode_reply(*result);
      JSCValue* value = jsc_value_new_string(app.native->reply_context, text.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
    }
    webkit_script_message_reply_unref(reply);
  };
}

gboolean on_invoke(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  App& app = *static_cast<App*>(data);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "invalid bridge call: not a JSON object");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  const std::string message = text ? text : "";
  g_free(text);
  receive_bridge_call(app, message, top_frame_of_app_page(app), reply_to(app, webkit_script_message_reply_ref(reply)));
  return TRUE;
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
  app.native->reply_context = jsc_context_new();
  g_signal_connect(manager, "script-message-with-reply-received::invoke", G_CALLBACK(on_invoke), &app);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "invoke", nullptr);
  add_user_script(manager, bridge_script(app.bridge_key));
  for (const auto& script : app.init_scripts) add_user_script(manager, script);
}

void deliver_to_page_channel(App& app, std::uint32_t id, const Json& message) {
  if (!app.native || !app.native->view) return;
  const std::string script = channel_delivery_script(id, message);
  webkit_web_view_evaluate_javascript(app.native->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace tesselyn::platform
