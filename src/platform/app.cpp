#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/app_object.h"
#include "platform/backend/main_loop.h"
#include "platform/backend/shared_calls.h"

namespace tesselyn::platform {

void register_plugin_command(App& app, std::string full_name, CommandHandler handler) {
  std::lock_guard lock(app.mutex);
  app.plugin_commands[std::move(full_name)] = std::move(handler);
}

void run_on_main(App& app, std::function<void()> task) { post_to_main(app, std::move(task)); }

void run_main_task(const std::function<void()>& task) {
  // Tasks act on what the page sent: a failure must not end the program.
  try {
    task();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "a main-thread task failed: %s\n", e.what());
  }
}

void spawn_blocking(App&, std::function<void()> task) {
  std::thread([task = std::move(task)] {
    // A failing job must not take the process down; its caller answers for it.
    try {
      task();
    } catch (...) {
    }
  }).detach();
}

void request_exit(App& app, int code) {
  if (app.loop_ended) return;
  app.exit_code = code;
  if (app.loop_running) {
    quit_main_loop(app);
  } else {
    // No loop to end: nothing to clean up but the output.
    std::fflush(nullptr);
    std::_Exit(code);
  }
}

std::uint64_t current_page(App& app) { return app.page.load(); }

std::uint32_t add_resource(App& app, std::shared_ptr<void> resource, CloseAction on_close) {
  std::lock_guard lock(app.mutex);
  const std::uint32_t id = app.next_resource++;
  app.resources[id] = {std::move(resource), std::move(on_close)};
  return id;
}

std::optional<std::uint32_t> add_resource_for_page(App& app, std::uint64_t page, std::shared_ptr<void> resource,
                                                   CloseAction on_close) {
  {
    // Under the lock that begin_new_page takes after it counts the new page: a handle added
    // before that goes with the old page's, and one added after is refused here.
    std::lock_guard lock(app.mutex);
    if (app.page.load() == page) {
      const std::uint32_t id = app.next_resource++;
      app.resources[id] = {std::move(resource), std::move(on_close)};
      return id;
    }
  }
  // Released outside the lock: releasing one may cancel a transfer.
  return std::nullopt;
}

std::shared_ptr<void> find_resource(App& app, std::uint32_t id) {
  std::lock_guard lock(app.mutex);
  auto it = app.resources.find(id);
  return it == app.resources.end() ? nullptr : it->second.value;
}

namespace {

std::optional<App::Resource> take_resource(App& app, std::uint32_t id) {
  std::lock_guard lock(app.mutex);
  auto node = app.resources.extract(id);
  if (node.empty()) return std::nullopt;
  return std::move(node.mapped());
}

}  // namespace

bool close_resource(App& app, std::uint32_t id) {
  // Released outside the lock: releasing one may cancel a transfer.
  return take_resource(app, id).has_value();
}

void close_resource_for_page(App& app, std::uint32_t id, Respond respond) {
  auto resource = take_resource(app, id);
  if (!resource) return respond(fail("no resource with id " + std::to_string(id)));
  if (resource->on_close) return resource->on_close(std::move(respond));
  respond(ok(nullptr));
}

bool window_close_requested(App& app) {
  WindowEvent event{WindowEvent::Kind::close_requested, "main", false};
  if (app.window_event) app.window_event(app, event);
  return event.prevent_close;
}

void begin_new_page(App& app) {
  ++app.page;
  std::map<std::uint32_t, App::Resource> dropped;
  {
    std::lock_guard lock(app.mutex);
    dropped.swap(app.resources);
  }
  // The handles close here, outside the lock: closing one may cancel a transfer.
}

void put_state(App& app, std::type_index type, std::shared_ptr<void> value) {
  std::lock_guard lock(app.mutex);
  app.states[type] = std::move(value);
}

std::shared_ptr<void> get_state(App& app, std::type_index type) {
  std::lock_guard lock(app.mutex);
  auto it = app.states.find(type);
  return it == app.states.end() ? nullptr : it->second;
}

}  // namespace tesselyn::platform
