/*
 * Plays the desktop's side of a tray icon on the bus: it answers the watcher interface, remembers
 * the item that registers, then reads that item's properties and menu and sends it clicks.
 * start_watcher comes first. Registrations reach on_call only while the main context runs, so the
 * caller has to keep iterating it before registered_item gives a value. Requests to the item go
 * the other way, through the blocking helper call, and take the Item as an argument instead of
 * reading the shared one.
 */
#include "tray_watcher.h"

namespace tray_test {
namespace {

const char* const watcher_xml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

// Holds one registration: a later one replaces it.
std::optional<Item> item;
bool name_owned = false;
bool name_lost = false;

void on_call(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  // RegisterStatusNotifierHost has no branch of its own and just gets the empty reply below.
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* service = nullptr;
    // "&s" lends a pointer into parameters, so the text is copied into Item's strings to outlast
    // this call.
    g_variant_get(parameters, "(&s)", &service);
    // Items give either their object path (then the sender is the bus name) or a bus name.
    item = service[0] == '/' ? Item{sender, service} : Item{service, "/StatusNotifierItem"};
    g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", service), nullptr);
  }
  // Null stands for an empty reply, which fits since neither method has out arguments. Without it
  // the caller would wait until its timeout.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// GDBus lets through only the properties declared in watcher_xml, so whatever is not one of the
// two names tested here is the item list. An item at ":1.42" with path "/StatusNotifierItem" is
// listed as ":1.42/StatusNotifierItem"; with no item the array is empty.
GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**, gpointer) {
  if (g_strcmp0(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (g_strcmp0(name, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  if (item) g_variant_builder_add(&items, "s", (item->bus_name + item->path).c_str());
  return g_variant_builder_end(&items);
}

// Blocks for up to 5000 ms. Null covers a bus error, a timeout and a reply whose type differs from
// `reply`, so callers can unpack a non-null result without checking its type. They own that result
// and must unref it.
GVariant* call(GDBusConnection* bus, const Item& item, const std::string& path, const char* interface,
               const char* method, GVariant* args, const char* reply) {
  GError* error = nullptr;
  GVariant* result = g_dbus_connection_call_sync(bus, item.bus_name.c_str(), path.c_str(), interface, method, args,
                                                 G_VARIANT_TYPE(reply), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (error) g_error_free(error);
  return result;
}

}  // namespace

bool start_watcher(GDBusConnection* bus) {
  static const GDBusInterfaceVTable vtable = {on_call, on_get, nullptr, {}};
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(watcher_xml, nullptr);
  // The object is registered before the name is requested, so whoever sees the name appear already
  // finds an object that answers. An id of 0 means failure.
  if (!g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable, nullptr,
                                         nullptr, nullptr))
    return false;
  // The lambdas capture nothing, as C callbacks require, and therefore report through the file's
  // flags. The lost callback also runs when the name cannot be had, so the loop below ends either
  // way.
  g_bus_own_name_on_connection(
      bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) { name_owned = true; },
      [](GDBusConnection*, const gchar*, gpointer) { name_lost = true; }, nullptr, nullptr);
  while (!name_owned && !name_lost) g_main_context_iteration(nullptr, TRUE);
  return name_owned;
}

std::optional<Item> registered_item() { return item; }

std::string item_property(GDBusConnection* bus, const Item& item, const char* name) {
  GVariant* reply = call(bus, item, item.path, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", "org.kde.StatusNotifierItem", name), "(v)");
  if (!reply) return "";
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  std::string text;
  // Menu is an object path rather than a plain string, hence both types; a value of another type
  // gives empty text.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
    text = g_variant_get_string(value, nullptr);
  g_variant_unref(value);
  g_variant_unref(reply);
  return text;
}

std::vector<MenuEntry> read_menu(GDBusConnection* bus, const Item& item) {
  std::vector<MenuEntry> entries;
  const std::string menu = item_property(bus, item, "Menu");
  if (menu.empty()) return entries;
  // "^as" reads a null-terminated array, so this is an empty list, which asks for all properties.
  const char* no_properties[] = {nullptr};
  // Parent 0 is the menu's root and depth -1 asks for the whole tree, though only the first level
  // is used below.
  GVariant* reply = call(bus, item, menu, "com.canonical.dbusmenu", "GetLayout",
                         g_variant_new("(ii^as)", 0, -1, no_properties), "(u(ia{sv}av))");
  if (!reply) return entries;
  // The reply is (revision, layout) and the layout is (id, properties, children), hence index 1
  // and then 2.
  GVariant* layout = g_variant_get_child_value(reply, 1);
  GVariant* children = g_variant_get_child_value(layout, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // Children arrive as an array of variants, so each is unboxed before its fields can be read.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    MenuEntry entry;
    GVariant* props = nullptr;
    g_variant_get(child, "(i@a{sv}av)", &entry.id, &props, nullptr);
    const gchar* text = nullptr;
    gboolean enabled = TRUE;
    // The looked-up text belongs to props, so it is copied into the entry before props is
    // released.
    if (g_variant_lookup(props, "type", "&s", &text) && g_strcmp0(text, "separator") == 0) entry.label = "---";
    else if (g_variant_lookup(props, "label", "&s", &text)) entry.label = text;
    if (g_variant_lookup(props, "enabled", "b", &enabled)) entry.enabled = enabled;
    gboolean visible = TRUE;
    // A missing "visible" counts as shown. Hidden entries are dropped, so click cannot find them
    // either.
    if (!g_variant_lookup(props, "visible", "b", &visible) || visible) entries.push_back(entry);
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return entries;
}

bool click(GDBusConnection* bus, const Item& item, const std::string& label) {
  // Every new menu renumbers its items, so an id read just before a rebuild is refused: read
  // the menu again and retry.
  for (int attempt = 0; attempt < 40; ++attempt) {
    for (const MenuEntry& entry : read_menu(bus, item)) {
      if (entry.label != label) continue;
      // The entry's enabled flag is not consulted: a disabled entry is sent the event too.
      GVariant* reply = call(bus, item, item_property(bus, item, "Menu"), "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0u), "()");
      if (reply) {
        g_variant_unref(reply);
        return true;
      }
    }
    // 40 rounds of 50 ms make about two seconds of waiting, plus the calls themselves, before a
    // label that never appears gives false.
    g_usleep(50000);
  }
  return false;
}

}  // namespace tray_test
