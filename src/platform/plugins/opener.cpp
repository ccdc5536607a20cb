/*
 * Checks the page's addresses and paths against the opener's scopes before handing them to the
 * system. An address must match the global scope; a path may match either the invoked command's
 * own scope or the global one. Both path commands go through path_in_opener_scope and use the path
 * it returns, not the page's text. Refusals and system failures come back as failed results.
 */
#include "platform/plugins/opener.h"

#include <filesystem>

#include "base/utf8_path.h"
#include "config/permissions.h"
#include "platform/backend/folders.h"
#include "platform/backend/opener.h"
#include "platform/plugins/path_scope.h"
#include "platform/plugins/plugin_args.h"
#include "platform/plugins/url_scope.h"

namespace tesselyn::platform {

namespace {

// An unknown home becomes empty text, which normal_absolute_path turns down under the posix rules,
// so a "$HOME/..." pattern then allows nothing instead of starting at the root.
PathVariables path_variables() {
  auto home = profile_folder();
  return {home ? utf8_of(*home) : "", resource_folder()};
}

// The path a command may use under the scope with `scope_number` and the opener's global
// scope, normalised; nothing when neither allows it.
std::optional<std::string> path_in_opener_scope(const std::string& path, int scope_number) {
  auto vars = path_variables();
  bool allowed = platform::path_in_scope(path, config::command_scope(scope_number), vars) ||
                 platform::path_in_scope(path, config::global_scope("opener"), vars);
  // Returning the normal form keeps the opened path equal to the matched one: "/a/b/../c" is
  // matched as "/a/c" and handed on as "/a/c".
  return allowed ? platform::normal_absolute_path(path) : std::nullopt;
}

// A command without a permission entry gets scope number 0.
int scope_of(const InvokeRequest& request) {
  const auto* entry = config::find_allowed_command(request.command);
  return entry ? entry->scope : 0;
}

}  // namespace

InvokeResult open_url_with_system(const std::string& url) {
  if (!platform::url_in_scope(url, config::global_scope("opener")))
    return fail("url not allowed by the opener's scope: " + url);
  if (auto opened = open_uri_with_system(url); !opened.ok()) return fail(opened.error());
  return ok(nullptr);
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
  auto opened = open_path_with_system(*allowed);
  respond(opened.ok() ? ok(nullptr) : fail(opened.error()));
}

void opener_reveal_item_in_dir(App& app, const InvokeRequest& request, Respond respond) {
  auto path = string_arg(request.args, "path");
  if (!path) return respond(invalid_arg(request, "path", "expected a text"));
  auto allowed = path_in_opener_scope(*path, scope_of(request));
  if (!allowed) return respond(fail("path not allowed by the opener's scope: " + *path));
  // The scope decides on the item, then its parent is opened: "/a/b/c.txt" shows "/a/b". The path
  // is already normal, so parent_path cuts off exactly the last name.
  auto opened = open_path_with_system(utf8_of(path_from_utf8(*allowed).parent_path()));
  respond(opened.ok() ? ok(nullptr) : fail(opened.error()));
}

void register_opener_plugin(App& app) {
  register_plugin_command(app, "plugin:opener|open_url", opener_open_url);
  register_plugin_command(app, "plugin:opener|open_path", opener_open_path);
  register_plugin_command(app, "plugin:opener|reveal_item_in_dir", opener_reveal_item_in_dir);
}

}  // namespace tesselyn::platform
