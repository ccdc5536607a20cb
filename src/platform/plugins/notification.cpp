/*
 * Replaces the page's Notification class with one that goes through three host commands, and
 * answers those commands. A constructed notification waits for the permission query, then sends
 * its title and body to notify, which checks them and calls show_notification away from the main
 * thread. Both permission commands give a fixed positive answer, so the only state is inside the
 * script: its `permission` text and the `asked` promise.
 */
#include "platform/plugins/notification.h"

#include "platform/app_run.h"
#include "platform/backend/notifications.h"
#include "platform/plugins/plugin_args.h"

namespace tesselyn::platform {

// `asked` holds one query that later calls share; it stays null while there is no host, so the
// next call tries again. The query's answer overwrites only "default", which lets an earlier
// requestPermission result stand. If the query fails, `permission` stays "default" and constructed
// notifications send nothing.
const char* const kNotificationScript = R"js((() => {
  "use strict";
  const call = (cmd, args) => {
    const host = window.__TESSELYN_HOST__;
    return host ? host.invoke(cmd, args) : Promise.reject(new Error("no host"));
  };
  let permission = "default";
  // Asked once a host is there: the Windows page makes its transport with its own first script,
  // after this one has run.
  let asked = null;
  const ask = () => {
    if (!asked && window.__TESSELYN_HOST__) {
      asked = call("plugin:notification|is_permission_granted").then((granted) => {
        if (granted === true && permission === "default") permission = "granted";
      }, () => {});
    }
    return asked || Promise.resolve();
  };
  ask();
  class Notification extends EventTarget {
    constructor(title, options) {
      super();
      const o = options || {};
      this.title = String(title);
      this.body = o.body === undefined ? "" : String(o.body);
      this.tag = o.tag === undefined ? "" : String(o.tag);
      this.onclick = null; this.onshow = null; this.onerror = null; this.onclose = null;
      const shown = { title: this.title, body: this.body };
      ask().then(() => {
        if (permission === "granted") call("plugin:notification|notify", { options: shown }).catch(() => {});
      });
    }
    static get permission() { ask(); return permission; }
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

namespace {

// The title is required, while a missing body becomes empty text.
void notify(App& app, const InvokeRequest& request, Respond respond) {
  const Json options = request.args.value("options", Json::object());
  auto title = string_arg(options, "title");
  if (!title) return respond(invalid_arg(request, "options.title", "expected a text"));
  std::string body = string_arg(options, "body").value_or("");
  // Read here, before the hand-over, so the blocking work needs neither `app` nor `request`; it
  // may run after this function has returned, and therefore holds copies.
  std::string product = app_context(app).config.product_name;
  // The system may be slow to answer: never wait for it on the main thread.
  spawn_blocking(app, [title = *title, body, product, respond] {
    auto shown = show_notification(product, title, body);
    respond(shown.ok() ? ok(nullptr) : fail(shown.error()));
  });
}

}  // namespace

// The script calls these commands by their full names, so a name changed here must change there
// too.
void register_notification_plugin(App& app) {
  add_init_script(app, kNotificationScript);
  register_plugin_command(app, "plugin:notification|is_permission_granted",
                          [](App&, const InvokeRequest&, Respond respond) { respond(ok(true)); });
  register_plugin_command(app, "plugin:notification|request_permission",
                          [](App&, const InvokeRequest&, Respond respond) { respond(ok("granted")); });
  register_plugin_command(app, "plugin:notification|notify", notify);
}

}  // namespace tesselyn::platform
