// The application object of our shell layer: one per process, owned by the main loop.
// Everything here may be called from any thread unless it says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace tesselyn::platform {

// JSON keeps key order on its way to and from the page.
using Json = nlohmann::ordered_json;

struct App;

// Where a call of the page came from: the top-level document of the application's own page, or
// anything else (a frame, a remote page).
enum class CallOrigin { app_top_frame, elsewhere };

// One call from the page: a host command ("quit_app") or a plugin command ("plugin:http|fetch").
struct InvokeRequest {
  std::string command;
  Json args = Json::object();
  std::vector<std::uint8_t> body;  // raw bytes, for the few commands that carry them
  std::string window = "main";
  std::uint64_t page = 0;  // the page that sent the call (see current_page)
};

// What the page receives: a JSON value, raw bytes, or a rejection with a text.
struct InvokeResult {
  enum class Kind { json, bytes, error } kind = Kind::json;
  Json value;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

InvokeResult ok(Json value);
InvokeResult ok_bytes(std::vector<std::uint8_t> bytes);
InvokeResult fail(std::string text);

// Answers a call exactly once, from any thread; the answer is delivered on the main thread.
using Respond = std::function<void(InvokeResult)>;
using CommandHandler = std::function<void(App&, const InvokeRequest&, Respond)>;

// Plugin commands by their full name ("plugin:dialog|open"). The permission set is checked
// by the bridge before a handler runs.
void register_plugin_command(App& app, std::string full_name, CommandHandler handler);

// Runs `task` on the main thread (from any thread; in order of posting). An exception that
// leaves the task is logged and goes no further.
void run_on_main(App& app, std::function<void()> task);
// Runs blocking work on a thread of its own; used by the asynchronous commands.
void spawn_blocking(App& app, std::function<void()> task);
// Asks the event loop to end with `code`; the exit event follows.
void request_exit(App& app, int code);

// The page the window shows: a number that changes with every navigation and reload, so that
// what was asked for by one page never reaches the next.
std::uint64_t current_page(App& app);

// A Channel the page created and passed as an argument, tied to that page.
struct ChannelRef {
  std::uint32_t id = 0;
  std::uint64_t page = 0;
};
// The channel written as `argument` ("__CHANNEL__:<id>") by the page that sent `request`.
std::optional<ChannelRef> channel_of(const InvokeRequest& request, const Json& argument);
// Ordered messages to the channel; dropped once its page is gone.
void channel_send(App& app, ChannelRef channel, Json message);

// What closing a handle on the page's request does beyond releasing it (a file commits its
// write); answers the close. A page that goes away releases its handles without it.
using CloseAction = std::function<void(Respond)>;

// Native handles the page refers to by number (`Resource` on the page side). Plugins use the
// typed table of resource_table.h, which finds a handle only with its kind.
std::uint32_t add_resource(App& app, std::shared_ptr<void> resource, CloseAction on_close = {});
// For the page `page` (the request's) only: when another page shows by now (a handle made on a
// worker that finished after a reload), nothing is added and the handle is released, so that
// it never joins the next page's handles.
std::optional<std::uint32_t> add_resource_for_page(App& app, std::uint64_t page, std::shared_ptr<void> resource,
                                                   CloseAction on_close = {});
std::shared_ptr<void> find_resource(App& app, std::uint32_t id);
// Releases the handle without its close action; false when there is none.
bool close_resource(App& app, std::uint32_t id);
// The page's close: the handle leaves the table, its close action (if any) answers.
void close_resource_for_page(App& app, std::uint32_t id, Respond respond);

// Managed state, looked up by type. A missing state is a broken invariant.
void put_state(App& app, std::type_index type, std::shared_ptr<void> value);
std::shared_ptr<void> get_state(App& app, std::type_index type);

template <class T>
void manage(App& app, std::shared_ptr<T> value) {
  put_state(app, typeid(T), std::move(value));
}

template <class T>
std::shared_ptr<T> try_state(App& app) {
  return std::static_pointer_cast<T>(get_state(app, typeid(T)));
}

}  // namespace tesselyn::platform
