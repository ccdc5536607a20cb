#include "platform/bridge.h"

#include <atomic>
#include <exception>
#include <memory>

#include "config/permissions.h"
#include "platform/app_object.h"
#include "platform/bridge_message.h"
#include "platform/bridge_script.h"

namespace tesselyn::platform {

namespace {

// Holds the page's reply until the command answers; a command that drops its responder without
// answering still settles the page's promise. An answer that comes after its page has gone is
// dropped: the reply and the script context belong to that page.
struct PendingReply {
  App* app;
  std::uint64_t page;
  WebKitScriptMessageReply* reply;
  std::atomic<bool> answered{false};

  void answer(InvokeResult result) {
    if (answered.exchange(true)) return;
    App* owner = app;
    const std::uint64_t asked_by = page;
    WebKitScriptMessageReply* r = reply;
    run_on_main(*app, [owner, asked_by, r, result = std::move(result)] {
      if (current_page(*owner) == asked_by) {
        if (result.kind == InvokeResult::Kind::error) {
          webkit_script_message_reply_return_error_message(r, result.error.c_str());
        } else {
          // The value is made in the bridge's own script context, which lives as long as the
          // program, never in the context of the message, which ends with its page.
          const std::string text = encode_reply(result);
          JSCValue* value = jsc_value_new_string(owner->reply_context, text.c_str());
          webkit_script_message_reply_return_value(r, value);
          g_object_unref(value);
        }
      }
      webkit_script_message_reply_unref(r);
    });
  }

  ~PendingReply() {
    if (!answered) answer(fail("the command ended without an answer"));
  }
};

void reject_now(WebKitScriptMessageReply* reply, const std::string& text) {
  webkit_script_message_reply_return_error_message(reply, text.c_str());
}

bool top_frame_of_app_page(App& app) {
  if (!app.view) return false;
  const char* uri = webkit_web_view_get_uri(app.view);
  return is_app_page(uri);
}

gboolean on_invoke(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  App& app = *static_cast<App*>(data);
  if (!jsc_value_is_string(value)) {
    reject_now(reply, "invalid bridge call: not a JSON object");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  auto parsed = parse_bridge_message(text ? text : "", app.bridge_key);
  g_free(text);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    reject_now(reply, *error);
    return TRUE;
  }
  auto& request = std::get<InvokeRequest>(parsed);
  request.page = current_page(app);
  auto pending = std::make_shared<PendingReply>();
  pending->app = &app;
  pending->page = request.page;
  pending->reply = webkit_script_message_reply_ref(reply);
  dispatch_call(app, request, top_frame_of_app_page(app),
                [pending](InvokeResult result) { pending->answer(std::move(result)); });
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

bool is_app_page(const char* uri) { return uri && g_str_has_prefix(uri, "tesselyn://localhost/"); }

void dispatch_call(App& app, const InvokeRequest& request, bool top_frame_app_origin, Respond respond) {
  const std::string not_found = "Command " + request.command + " not found";
  try {
    if (request.command.rfind("plugin:", 0) == 0) {
      if (auto refusal = config::permission_refusal(request, top_frame_app_origin)) {
        respond(fail(*refusal));
        return;
      }
      CommandHandler handler;
      {
        std::lock_guard lock(app.mutex);
        auto it = app.plugin_commands.find(request.command);
        if (it != app.plugin_commands.end()) handler = it->second;
      }
      if (!handler) {
        respond(fail(not_found));
        return;
      }
      handler(app, request, respond);
      return;
    }
    // Host commands are outside the permission set but still only for the app's own page.
    if (!top_frame_app_origin) {
      respond(fail(std::string(kCallerRefused)));
      return;
    }
    if (!app.invoke_handler || !app.invoke_handler(app, request, respond)) respond(fail(not_found));
  } catch (const std::exception& e) {
    // Nothing the page sends may take the program down.
    respond(fail(e.what()));
  }
}

void install_bridge(App& app, WebKitUserContentManager* manager) {
  app.bridge_key = new_bridge_key();
  app.reply_context = jsc_context_new();
  g_signal_connect(manager, "script-message-with-reply-received::invoke", G_CALLBACK(on_invoke), &app);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "invoke", nullptr);
  add_user_script(manager, bridge_script(app.bridge_key));
  for (const auto& script : app.init_scripts) add_user_script(manager, script);
}

void deliver_channel_message(App& app, std::uint32_t id, const Json& message) {
  if (!app.view) return;
  const std::string script = channel_delivery_script(id, message);
  webkit_web_view_evaluate_javascript(app.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::optional<ChannelRef> channel_of(const InvokeRequest& request, const Json& argument) {
  auto id = channel_id_of(argument);
  if (!id) return std::nullopt;
  return ChannelRef{*id, request.page};
}

void channel_send(App& app, ChannelRef channel, Json message) {
  run_on_main(app, [&app, channel, message = std::move(message)] {
    // A later page numbers its channels afresh: the old page's messages must not reach them.
    if (current_page(app) == channel.page) deliver_channel_message(app, channel.id, message);
  });
}

void add_init_script(App& app, std::string js) { app.init_scripts.push_back(std::move(js)); }

}  // namespace tesselyn::platform
