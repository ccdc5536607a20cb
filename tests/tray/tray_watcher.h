// A StatusNotifier watcher of the test's own on the session bus: it takes the items that
// register, and reads and clicks their exported menus.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <vector>

namespace tray_test {

struct MenuEntry {
  int id = 0;
  std::string label;  // "---" for a separator
  bool enabled = true;
};

// Owns org.kde.StatusNotifierWatcher; false when the name could not be taken.
bool start_watcher(GDBusConnection* bus);

// The registered item's bus name and object path, once one registered.
struct Item {
  std::string bus_name;
  std::string path;
};
std::optional<Item> registered_item();

// A string or object-path property of the item, empty when it cannot be read.
std::string item_property(GDBusConnection* bus, const Item& item, const char* name);

// The top level of the item's menu; empty when it cannot be read.
std::vector<MenuEntry> read_menu(GDBusConnection* bus, const Item& item);

// Sends "clicked" to the entry with this label; false when there is none.
bool click(GDBusConnection* bus, const Item& item, const std::string& label);

}  // namespace tray_test
