/*
 * Shows a desktop notification through one blocking D-Bus call and turns a missing bus or a failed
 * call into a Failure with the reason. The text is escaped by notification_body first, since the
 * service may read the body as markup.
 */
#include "platform/linux/notifications.h"

#include <gio/gio.h>

#include "platform/backend/notifications.h"

namespace tesselyn::platform {

std::string notification_body(const std::string& text) {
  char* escaped = g_markup_escape_text(text.c_str(), -1);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

Done show_notification(const std::string& product, const std::string& title, const std::string& text) {
  const std::string body = notification_body(text);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  GVariant* reply = nullptr;
  if (bus) {
    // Waits at most 5000 ms. The 0 replaces no earlier notification, the two null pointers stand
    // for empty arrays of actions and hints, and -1 leaves the expiry to the service.
    reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", product.c_str(), 0u, "", title.c_str(), body.c_str(), nullptr, nullptr, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
  }
  if (reply) {
    g_variant_unref(reply);
    return {};
  }
  std::string reason = std::string("notification not shown: ") + (error ? error->message : "no session bus");
  g_clear_error(&error);
  return Failure{std::move(reason)};
}

}  // namespace tesselyn::platform
