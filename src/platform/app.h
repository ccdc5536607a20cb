// The application object of our shell layer: one per process, owned by the GLib main loop.
// Everything here may be called from any thread unless it says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace tesselyn::platform {

// JSON keeps key order on its way to and from the page.
using Json = nlohmann::ordered_json;

struct App;

// One call from the page: a host command ("quit_app") or a plugin command ("plugin:http|fetch").
struct InvokeRequest {
  std::string command;
  Json args = Json::object();
  std::vector<std::uint8_t> body;  // raw bytes, for the few commands that carry them
  std::string window = "main";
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

// Runs `task` on the main thread (from any thread; in order of posting).
void run_on_main(App& app, std::function<void()> task);
// Runs blocking work on a thread of its own; used by the asynchronous commands.
void spawn_blocking(App& app, std::function<void()> task);
// Asks the event loop to end with `code`; the exit event follows.
void request_exit(App& app, int code);

// Ordered messages to a Channel the page created and passed as an argument.
void channel_send(App& app, std::uint32_t channel_id, Json message);

// Native handles the page refers to by number (`Resource` on the page side).
std::uint32_t add_resource(App& app, std::shared_ptr<void> resource);
std::shared_ptr<void> find_resource(App& app, std::uint32_t id);
bool close_resource(App& app, std::uint32_t id);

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
