#include "platform/plugins/notification.h"

#include <gio/gio.h>

#include "platform/app_run.h"
#include "platform/plugins/plugin_args.h"

namespace tesselyn::platform {

const char* const kNotificationScript = R"js((() => {
  "use strict";
  const call = (cmd, args) => {
    const host = window.__TESSELYN_HOST__;
    return host ? host.invoke(cmd, args) : Promise.reject(new Error("no host"));
  };
  let permission = "default";
  call("plugin:notification|is_permission_granted").then((granted) => {
    if (granted === true) permission = "granted";
  }, () => {});
  class Notification extends EventTarget {
    constructor(title, options) {
      super();
      const o = options || {};
      this.title = String(title);
      this.body = o.body === undefined ? "" : String(o.body);
      this.tag = o.tag === undefined ? "" : String(o.tag);
      this.onclick = null; this.onshow = null; this.onerror = null; this.onclose = null;
      if (permission !== "granted") return;
      call("plugin:notification|notify", { options: { title: this.title, body: this.body } }).catch(() => {});
    }
    static get permission() { return permission; }
    static requestPermission(callback) {
      return call("plugin:notification|request_permission").then(
        (answer) => answer === "granted" ? "granted" : "denied", () => "denied").then((answer) => {
          permission = answer;
          if (typeof callback === "function") callback(answer);
          return answer;
        });
    }
    close() {}
  }
  Object.defineProperty(window, "Notification", { value: Notification, writable: false, configurable: false });
})();)js";

std::string notification_body(const std::string& text) {
  char* escaped = g_markup_escape_text(text.c_str(), -1);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

namespace {

void notify(App& app, const InvokeRequest& request, Respond respond) {
  const Json options = request.args.value("options", Json::object());
  auto title = string_arg(options, "title");
  if (!title) return respond(invalid_arg(request, "options.title", "expected a text"));
  std::string body = notification_body(string_arg(options, "body").value_or(""));
  std::string product = app_context(app).config.product_name;
  // The bus may be slow or missing: never wait for it on the main thread.
  spawn_blocking(app, [title = *title, body, product, respond] {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    GVariant* reply = nullptr;
    if (bus) {
      reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
          "Notify",
          g_variant_new("(susssasa{sv}i)", product.c_str(), 0u, "", title.c_str(), body.c_str(), nullptr, nullptr, -1),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
      g_object_unref(bus);
    }
    if (reply) {
      g_variant_unref(reply);
      return respond(ok(nullptr));
    }
    std::string text = std::string("notification not shown: ") + (error ? error->message : "no session bus");
    g_clear_error(&error);
    respond(fail(text));
  });
}

}  // namespace

void register_notification_plugin(App& app) {
  add_init_script(app, kNotificationScript);
  register_plugin_command(app, "plugin:notification|is_permission_granted",
                          [](App&, const InvokeRequest&, Respond respond) { respond(ok(true)); });
  register_plugin_command(app, "plugin:notification|request_permission",
                          [](App&, const InvokeRequest&, Respond respond) { respond(ok("granted")); });
  register_plugin_command(app, "plugin:notification|notify", notify);
}

}  // namespace tesselyn::platform
