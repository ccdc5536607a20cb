/*
 * Answers the page's host commands from one table of names and bodies. invoke_handler looks the
 * name up and hands the matching body the arguments and the Respond callback. Bodies that take
 * arguments decode them first, and the decoders return either the value or the rejection text, so
 * a malformed call is refused before anything changes. Some bodies answer on the calling thread;
 * the others go through run_blocking, which answers from another thread and turns a panic or
 * exception into an answer too.
 */
#include "app/host_commands.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include "agent/daemon_link.h"
#include "agent/supervision.h"
#include "config/app_context.h"
#include "platform/app_run.h"
#include "platform/backend/applications_menu.h"
#include "platform/json_mismatch.h"
#include "system/crash_record.h"
#include "system/panic.h"
#include "system/start_at_login.h"
#include "tray/theme.h"
#include "tray/tray_icon.h"

namespace tesselyn {

using platform::App;
using platform::InvokeResult;
using platform::Json;
using platform::Respond;
using platform::wrong_type_message;

namespace {

std::string missing_key_message(std::string_view key, std::string_view command) {
  // The key appears twice: a missing `enabled` reads "invalid args `enabled` for command
  // `set_start_at_login`: command set_start_at_login missing required key enabled".
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: command " +
         std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_args(std::string_view key, std::string_view command, const std::string& reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + reason;
}

// The tray's state: an object of its four fields or an array of their values. The fields are
// read by the tray; here only the shape is checked.
std::variant<Json, std::string> decode_tray_state(const Json& args, std::string_view command) {
  auto it = args.find("state");
  if (it == args.end()) return missing_key_message("state", command);
  // A null `state` is refused here with a type message, not as a missing key, because the key is
  // there.
  if (!it->is_object() && !it->is_array())
    return invalid_args("state", command, wrong_type_message(*it, "struct TrayState"));
  return *it;
}

// Blocking bodies run on a thread of their own; a body that panics or throws answers what
// `on_failure` makes of the failure's text.
void run_blocking(App& app, Respond respond, std::function<InvokeResult()> body,
                  std::function<InvokeResult(const std::string&)> on_failure) {
  // All three callables are moved into the task, as it may run after this function has returned.
  platform::spawn_blocking(app, [respond = std::move(respond), body = std::move(body),
                                 on_failure = std::move(on_failure)] {
    std::string failure;
    try {
      respond(body());
      return;
    } catch (const PanicUnwind& p) {
      // PanicUnwind has its own branch, so the failure text tells a panic from an ordinary
      // exception.
      failure = "the task panicked: " + p.message;
    } catch (const std::exception& e) {
      failure = std::string("the task failed: ") + e.what();
    } catch (...) {
      failure = "the task failed";
    }
    // Reached only after a failure, as success returns inside the try; without this answer the
    // page's promise would stay pending.
    respond(on_failure(failure));
  });
}

InvokeResult fail_with(const std::string& text) { return platform::fail(text); }

using Body = std::function<void(App&, const Json& args, Respond)>;

struct HostCommand {
  std::string_view name;
  Body body;
};

const std::vector<HostCommand>& host_commands() {
  // Built on first use and never destroyed, so the table stays usable while the process exits and
  // static objects are torn down.
  static const auto* table = new std::vector<HostCommand>{
      {"quit_app",
       [](App& app, const Json&, Respond respond) {
         platform::request_exit(app, 0);
         respond(platform::ok(nullptr));
       }},
      {"tray_update",
       [](App& app, const Json& args, Respond respond) {
         auto state = decode_tray_state(args, "tray_update");
         if (auto* error = std::get_if<std::string>(&state)) return respond(platform::fail(*error));
         respond(tray::tray_update(app, std::get<Json>(state)));
       }},
      {"os_panel_is_dark",
       [](App& app, const Json&, Respond respond) {
         // A failed probe counts as dark.
         run_blocking(app, std::move(respond), [] { return platform::ok(tray::probe_dark_theme()); },
                      [](const std::string&) { return platform::ok(true); });
       }},
      {"take_window_crash",
       [](App&, const Json&, Respond respond) {
         const auto record = take_window_crash();
         // Having no record is an ordinary outcome: the page gets null, not a rejection.
         respond(record ? platform::ok(*record) : platform::ok(nullptr));
       }},
      {"set_start_at_login",
       [](App&, const Json& args, Respond respond) {
         auto enabled = decode_bool_arg(args, "enabled", "set_start_at_login");
         if (auto* error = std::get_if<std::string>(&enabled)) return respond(platform::fail(*error));
         auto state = set_start_at_login(config::app_identifier(), std::get<bool>(enabled));
         if (!state.ok()) return respond(platform::fail(state.error()));
         // Answers with the state that set_start_at_login returned, not with the value the page
         // asked for.
         respond(platform::ok(*state));
       }},
      {"agent_control_token",
       [](App&, const Json&, Respond respond) {
         const auto token = agent::read_control_token();
         respond(token ? platform::ok(*token) : platform::ok(nullptr));
       }},
      {"updater_key_present",
       [](App& app, const Json&, Respond respond) {
         respond(platform::ok(config::updater_key_present(platform::app_context(app).config)));
       }},
      {"ensure_agent_running",
       [](App& app, const Json&, Respond respond) {
         // `app` is captured by reference, so it has to outlive the task. A false result is still
         // an ok answer; only a panic or exception rejects, through fail_with.
         run_blocking(app, std::move(respond), [&app] { return platform::ok(agent::ensure_daemon_running(app)); },
                      fail_with);
       }},
      {"installed_as_appimage",
       [](App&, const Json&, Respond respond) { respond(platform::ok(installed_as_appimage())); }},
      {"start_at_login_enabled",
       [](App&, const Json&, Respond respond) { respond(platform::ok(start_at_login_enabled())); }},
      {"appimage_in_applications_menu",
       [](App&, const Json&, Respond respond) {
         respond(platform::ok(appimage_in_applications_menu()));
       }},
      {"set_appimage_in_applications_menu",
       [](App& app, const Json& args, Respond respond) {
         auto enabled = decode_bool_arg(args, "enabled", "set_appimage_in_applications_menu");
         if (auto* error = std::get_if<std::string>(&enabled)) return respond(platform::fail(*error));
         run_blocking(
             app, std::move(respond),
             [on = std::get<bool>(enabled)] {
               // There are two ways to reject: an error in the outcome is answered here, and a
               // thrown one goes through fail_with.
               const auto outcome = set_appimage_in_applications_menu(on);
               return outcome.ok() ? platform::ok(*outcome) : platform::fail(outcome.error());
             },
             fail_with);
       }},
  };
  return *table;
}

}  // namespace

std::variant<bool, std::string> decode_bool_arg(const Json& args, std::string_view key, std::string_view command) {
  auto it = args.find(std::string(key));
  if (it == args.end()) return missing_key_message(key, command);
  // Nothing is converted: 1, "true" and null are all refused.
  if (!it->is_boolean()) return invalid_args(key, command, wrong_type_message(*it, "a boolean"));
  return it->get<bool>();
}

bool invoke_handler(App& app, const platform::InvokeRequest& request, Respond respond) {
  for (const auto& command : host_commands()) {
    if (command.name != request.command) continue;
    // The callback is moved away only on a match, and the return right after keeps the loop from
    // using it again.
    command.body(app, request.args, std::move(respond));
    return true;
  }
  // Without a match nothing has been answered, and false leaves that to the caller.
  return false;
}

}  // namespace tesselyn
