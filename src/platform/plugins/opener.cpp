#include "platform/plugins/opener.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>

#include "config/permission_scopes.h"
#include "config/permissions.h"
#include "platform/plugins/path.h"
#include "platform/plugins/plugin_args.h"

namespace tesselyn::platform {

namespace {

InvokeResult launch_uri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return ok(nullptr);
  std::string text = "failed to open " + uri + ": " + (error ? error->message : "unknown error");
  g_clear_error(&error);
  return fail(text);
}

InvokeResult launch_path(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  InvokeResult result = launch_uri(uri);
  g_free(uri);
  g_object_unref(file);
  return result;
}

config::PathVariables path_variables() {
  const char* home = std::getenv("HOME");
  return {home ? home : "", resource_folder()};
}

// The path a command may use under the scope with `scope_number` and the opener's global
// scope, normalised; nothing when neither allows it.
std::optional<std::string> path_in_opener_scope(const std::string& path, int scope_number) {
  auto vars = path_variables();
  bool allowed = config::path_in_scope(path, config::command_scope(scope_number), vars) ||
                 config::path_in_scope(path, config::global_scope("opener"), vars);
  return allowed ? config::normal_absolute_path(path) : std::nullopt;
}

int scope_of(const InvokeRequest& request) {
  const auto* entry = config::find_allowed_command(request.command);
  return entry ? entry->scope : 0;
}

}  // namespace

InvokeResult open_url_with_system(const std::string& url) {
  if (!config::url_in_scope(url, config::global_scope("opener")))
    return fail("url not allowed by the opener's scope: " + url);
  return launch_uri(url);
}

void opener_open_url(App& app, const InvokeRequest& request, Respond respond) {
  auto url = string_arg(request.args, "url");
  if (!url) return respond(invalid_arg(request, "url", "expected a text"));
  respond(open_url_with_system(*url));
}

void opener_open_path(App& app, const InvokeRequest& request, Respond respond) {
  auto path = string_arg(request.args, "path");
  if (!path) return respond(invalid_arg(request, "path", "expected a text"));
  auto allowed = path_in_opener_scope(*path, scope_of(request));
  if (!allowed) return respond(fail("path not allowed by the opener's scope: " + *path));
  respond(launch_path(*allowed));
}

void opener_reveal_item_in_dir(App& app, const InvokeRequest& request, Respond respond) {
  auto path = string_arg(request.args, "path");
  if (!path) return respond(invalid_arg(request, "path", "expected a text"));
  auto allowed = path_in_opener_scope(*path, scope_of(request));
  if (!allowed) return respond(fail("path not allowed by the opener's scope: " + *path));
  respond(launch_path(std::filesystem::path(*allowed).parent_path().string()));
}

void register_opener_plugin(App& app) {
  register_plugin_command(app, "plugin:opener|open_url", opener_open_url);
  register_plugin_command(app, "plugin:opener|open_path", opener_open_path);
  register_plugin_command(app, "plugin:opener|reveal_item_in_dir", opener_reveal_item_in_dir);
}

}  // namespace tesselyn::platform
