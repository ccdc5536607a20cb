#include "platform/bridge.h"

#include <atomic>
#include <exception>
#include <memory>

#include "config/permissions.h"
#include "platform/app_object.h"
#include "platform/backend/bridge_transport.h"
#include "platform/backend/shared_calls.h"
#include "platform/bridge_message.h"

namespace tesselyn::platform {

namespace {

// Holds the page's answer until the command answers; a command that drops its responder without
// answering still settles the page's promise. An answer that comes after its page has gone is
// only released: the reply belongs to that page.
struct PendingAnswer {
  App* app;
  std::uint64_t page;
  PageAnswer deliver;
  std::atomic<bool> answered{false};

  void answer(InvokeResult result) {
    if (answered.exchange(true)) return;
    run_on_main(*app, [owner = app, asked_by = page, deliver = std::move(deliver), result = std::move(result)] {
      deliver(current_page(*owner) == asked_by ? &result : nullptr);
    });
  }

  ~PendingAnswer() {
    if (!answered) answer(fail("the command ended without an answer"));
  }
};

}  // namespace

void receive_bridge_call(App& app, std::string_view text, bool top_frame_app_origin, PageAnswer answer) {
  auto parsed = parse_bridge_message(text, app.bridge_key);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    const InvokeResult refusal = fail(*error);
    return answer(&refusal);
  }
  auto& request = std::get<InvokeRequest>(parsed);
  request.page = current_page(app);
  auto pending = std::make_shared<PendingAnswer>();
  pending->app = &app;
  pending->page = request.page;
  pending->deliver = std::move(answer);
  dispatch_call(app, request, top_frame_app_origin,
                [pending](InvokeResult result) { pending->answer(std::move(result)); });
}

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

std::optional<ChannelRef> channel_of(const InvokeRequest& request, const Json& argument) {
  auto id = channel_id_of(argument);
  if (!id) return std::nullopt;
  return ChannelRef{*id, request.page};
}

void channel_send(App& app, ChannelRef channel, Json message) {
  run_on_main(app, [&app, channel, message = std::move(message)] {
    // A later page numbers its channels afresh: the old page's messages must not reach them.
    if (current_page(app) == channel.page) deliver_to_page_channel(app, channel.id, message);
  });
}

void add_init_script(App& app, std::string js) { app.init_scripts.push_back(std::move(js)); }

}  // namespace tesselyn::platform
