// Typed native handles on top of the application's untyped resource table: a plugin finds only
// the handles it added itself, so a number the page sends for another kind of handle is
// refused instead of being misread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/app.h"

namespace tesselyn::platform {

template <class T>
struct ResourceTable {
  std::mutex mutex;
  std::map<std::uint32_t, std::weak_ptr<T>> entries;
};

// Call once when the plugin registers.
template <class T>
void manage_resource_table(App& app) {
  manage(app, std::make_shared<ResourceTable<T>>());
}

// The application's table owns the handle, for the page that asked for it (the request's
// `page`); closing it there releases it. Nothing, and the handle is released, when that page has
// gone meanwhile.
template <class T>
std::optional<std::uint32_t> add_typed_resource(App& app, std::uint64_t page, std::shared_ptr<T> value,
                                                CloseAction on_close = {}) {
  auto table = try_state<ResourceTable<T>>(app);
  std::weak_ptr<T> weak = value;
  const auto id = add_resource_for_page(app, page, std::move(value), std::move(on_close));
  if (!id) return std::nullopt;
  std::lock_guard lock(table->mutex);
  std::erase_if(table->entries, [](const auto& entry) { return entry.second.expired(); });
  table->entries[*id] = std::move(weak);
  return id;
}

// Nothing when the number is unknown, closed, or names a handle of another kind.
template <class T>
std::shared_ptr<T> find_typed_resource(App& app, std::uint32_t id) {
  auto table = try_state<ResourceTable<T>>(app);
  std::shared_ptr<T> found;
  {
    std::lock_guard lock(table->mutex);
    auto it = table->entries.find(id);
    if (it != table->entries.end()) found = it->second.lock();
  }
  // Still in the application's table, under the same number.
  if (!found || find_resource(app, id).get() != static_cast<void*>(found.get())) return nullptr;
  return found;
}

}  // namespace tesselyn::platform
