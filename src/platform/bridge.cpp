#include "platform/bridge.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <exception>
#include <memory>
#include <variant>

#include "base/base64.h"
#include "config/permissions.h"
#include "platform/app_object.h"
#include "platform/backend/bridge_transport.h"
#include "platform/backend/shared_calls.h"
#include "platform/bridge_message.h"

namespace tesselyn::platform {

namespace {

// Calls and answers larger than this are parsed and encoded off the main thread: a file of a few
// hundred megabytes would hold the window for a minute.
constexpr std::size_t kLargeText = 256 * 1024;

bool is_large(const InvokeResult& result) {
  switch (result.kind) {
    case InvokeResult::Kind::bytes:
      return result.bytes.size() > kLargeText / 2;
    case InvokeResult::Kind::error:
      return result.error.size() > kLargeText;
    case InvokeResult::Kind::json:
      // A whole file's text is the one large JSON answer the commands give.
      return result.value.is_string() && result.value.get_ref<const std::string&>().size() > kLargeText;
  }
  return false;
}

// One delivery of an answer per turn of the main loop, so that a large answer never holds it long;
// what is left is dropped when the page goes.
void deliver_in_turns(App& app, std::uint64_t page, std::shared_ptr<std::vector<std::string>> deliveries,
                      std::size_t next = 0) {
  run_on_main(app, [&app, page, deliveries, next] {
    if (current_page(app) != page || next >= deliveries->size()) return;
    deliver_to_page_answer(app, (*deliveries)[next]);
    (*deliveries)[next] = {};
    deliver_in_turns(app, page, deliveries, next + 1);
  });
}

// Holds the page's call until the command answers; a command that drops its responder without
// answering still settles the page's promise. An answer that comes after its page has gone is
// dropped: the next page numbers its calls afresh.
struct PendingAnswer {
  App* app;
  std::uint64_t page;
  std::uint64_t id;
  std::atomic<bool> answered{false};

  void answer(InvokeResult result) {
    if (answered.exchange(true)) return;
    auto deliver = [app = app, page = page, id = id](const InvokeResult& result) {
      if (current_page(*app) != page) return;
      std::string text = answer_text(id, result);
      if (text.size() > kMaxBridgeMessageBytes)
        text = answer_text(id, fail("the answer is too large for the page (" + std::to_string(text.size() >> 20) +
                                    " MiB; at most " + std::to_string(kMaxBridgeMessageBytes >> 20) + " MiB)"));
      deliver_in_turns(*app, page, std::make_shared<std::vector<std::string>>(prepare_page_answer(id, std::move(text))));
    };
    if (is_large(result)) spawn_blocking(*app, [deliver, result = std::move(result)] { deliver(result); });
    else deliver(result);
  }

  ~PendingAnswer() {
    if (!answered) answer(fail("the command ended without an answer"));
  }
};

// A large call's body, gathered from the pieces the page sent ahead of the call; joined off the
// main thread.
struct BodyInPieces {
  std::uint64_t page = 0;
  std::size_t text_bytes = 0;
  std::vector<std::vector<std::uint8_t>> pieces;
  std::optional<std::string> refusal;
};

// One call as it arrived, with the page that was showing then and the body it sent ahead.
struct Arrival {
  std::string text;
  std::uint64_t id;
  CallOrigin origin;
  std::uint64_t page;
  std::optional<BodyInPieces> body;

  bool large() const { return text.size() > kLargeText || body; }
};

using Parsed = std::variant<InvokeRequest, std::string>;

// The call with the body it sent ahead; off the main thread when large.
Parsed parse_arrival(Arrival& call, std::string_view key) {
  Parsed parsed = parse_bridge_message(call.text, key);
  auto* request = std::get_if<InvokeRequest>(&parsed);
  if (!request || !call.body) return parsed;
  if (call.body->refusal) return std::move(*call.body->refusal);
  if (!request->body.empty()) return std::string("invalid bridge call: the body came twice");
  std::size_t size = 0;
  for (const auto& piece : call.body->pieces) size += piece.size();
  request->body.reserve(size);
  for (auto& piece : call.body->pieces) {
    request->body.insert(request->body.end(), piece.begin(), piece.end());
    piece = {};
  }
  return parsed;
}

// Calls wait here, in the order they came, while a large one ahead of them is parsed off the main
// thread; commands see them in that order. Main thread only.
struct BridgeIntake {
  std::deque<Arrival> waiting;
  bool parsing = false;
  std::map<std::uint64_t, BodyInPieces> bodies;  // by call id, until the call comes
};

void take_piece(App& app, BridgeIntake& intake, std::uint64_t id, std::string_view piece) {
  const std::uint64_t page = current_page(app);
  std::erase_if(intake.bodies, [page](const auto& entry) { return entry.second.page != page; });
  BodyInPieces& body = intake.bodies[id];
  body.page = page;
  if (body.refusal) return;
  body.text_bytes += piece.size();
  auto bytes = body.text_bytes <= kMaxBridgeMessageBytes ? base64_decode(piece) : std::nullopt;
  if (!bytes) {
    body.refusal = body.text_bytes > kMaxBridgeMessageBytes ? "invalid bridge call: the call is too large"
                                                            : "invalid bridge call: the body must be base64 text";
    body.pieces = {};
    return;
  }
  body.pieces.push_back(std::move(*bytes));
}

void dispatch_parsed(App& app, const Arrival& call, Parsed parsed) {
  // A call of a page that has gone would act for, or answer to, the next one.
  if (current_page(app) != call.page) return;
  auto pending = std::make_shared<PendingAnswer>();
  pending->app = &app;
  pending->page = call.page;
  pending->id = call.id;
  if (auto* error = std::get_if<std::string>(&parsed)) return pending->answer(fail(std::move(*error)));
  auto& request = std::get<InvokeRequest>(parsed);
  request.page = call.page;
  dispatch_call(app, request, call.origin,
                [pending](InvokeResult result) { pending->answer(std::move(result)); });
}

void drain(App& app, BridgeIntake& intake) {
  while (!intake.parsing && !intake.waiting.empty()) {
    if (!intake.waiting.front().large()) {
      Arrival call = std::move(intake.waiting.front());
      intake.waiting.pop_front();
      dispatch_parsed(app, call, parse_arrival(call, app.bridge_key));
      continue;
    }
    intake.parsing = true;
    auto call = std::make_shared<Arrival>(std::move(intake.waiting.front()));
    intake.waiting.pop_front();
    spawn_blocking(app, [&app, call, key = app.bridge_key] {
      auto parsed = std::make_shared<Parsed>(parse_arrival(*call, key));
      call->text = {};
      call->body.reset();
      run_on_main(app, [&app, call, parsed] {
        auto intake = try_state<BridgeIntake>(app);
        intake->parsing = false;
        // Should this fail, the calls behind it go on with the next arrival.
        dispatch_parsed(app, *call, std::move(*parsed));
        drain(app, *intake);
      });
    });
  }
}

BridgeIntake& intake_of(App& app) {
  auto intake = try_state<BridgeIntake>(app);
  if (!intake) {
    intake = std::make_shared<BridgeIntake>();
    manage(app, intake);
  }
  return *intake;
}

}  // namespace

void receive_bridge_call(App& app, std::string text, CallOrigin origin, Posters posters) {
  // Only the page's side writes the secret: whatever else posts (a frame, where frames can) is
  // not answered, since its answer would reach the page.
  if (posters == Posters::every_frame && !starts_with_key(text, app.bridge_key)) return;
  // Without an id there is nothing to answer by.
  auto id = call_id_of(text);
  if (!id) return;
  BridgeIntake& intake = intake_of(app);
  if (auto piece = body_piece_of(text)) {
    if (!starts_with_key(text, app.bridge_key)) return;
    take_piece(app, intake, *id, piece->base64);
    // Taken even when refused: the call that follows carries the refusal.
    const std::uint64_t page = current_page(app);
    deliver_in_turns(app, page, std::make_shared<std::vector<std::string>>(
                                    prepare_page_answer(piece->ack, answer_text(piece->ack, ok(true)))));
    return;
  }
  Arrival call{std::move(text), *id, origin, current_page(app), std::nullopt};
  auto body = intake.bodies.extract(*id);
  if (!body.empty() && body.mapped().page == call.page) call.body = std::move(body.mapped());
  intake.waiting.push_back(std::move(call));
  // The backend calls this from the web view's callback: nothing may leave it.
  try {
    drain(app, intake);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "a call of the page failed: %s\n", e.what());
  }
}

void dispatch_call(App& app, const InvokeRequest& request, CallOrigin origin, Respond respond) {
  const std::string not_found = "Command " + request.command + " not found";
  try {
    if (request.command.rfind("plugin:", 0) == 0) {
      if (auto refusal = config::permission_refusal(request, origin)) {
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
    if (origin != CallOrigin::app_top_frame) {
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
