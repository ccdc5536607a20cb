/*
 * Turns base-folder numbers and lists of path parts into path text for the page. The directory
 * command looks its number up among the system's folders and adds the optional rest with
 * join_paths, which also serves the join command. Joining works on the text alone, so a result may
 * name something that does not exist.
 */
#include "platform/plugins/path.h"

#include <filesystem>

#include "base/utf8_path.h"
#include "platform/app_run.h"
#include "platform/plugins/plugin_args.h"

namespace tesselyn::platform {

namespace {

// A folder below `base`, unless the base is unknown.
std::string below(const std::string& base, const std::string& name) {
  // Empty text passes through nested calls: with no data folder, the logs folder comes out empty
  // rather than as "/logs".
  return base.empty() || name.empty() ? "" : base + "/" + name;
}

std::string normal(std::filesystem::path path) {
  // lexically_normal keeps a trailing separator, so "/a/b/" needs the loop below to become "/a/b";
  // a lone "/" is left as the root.
  std::string text = utf8_of(path.lexically_normal());
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text.empty() ? "." : text;
}

}  // namespace

// Several numbers share a folder (4 with 5, 14 with 15). The application's own folders are built
// from the identifier: for 17, data "/d" and identifier "x" give "/d/x/logs". An empty result
// becomes nothing, so the caller can report an unknown folder instead of answering with empty
// text.
std::optional<std::string> resolve_base_folder(int number, const BaseFolders& f) {
  std::string folder;
  switch (number) {
    case 1: folder = f.audio; break;
    case 2: folder = f.cache; break;
    case 3: folder = f.config; break;
    case 4:
    case 5: folder = f.data; break;
    case 6: folder = f.document; break;
    case 7: folder = f.download; break;
    case 8: folder = f.picture; break;
    case 9: folder = f.public_share; break;
    case 10: folder = f.video; break;
    case 11: folder = f.resource; break;
    case 12: folder = f.temp; break;
    case 13: folder = below(f.config, f.identifier); break;
    case 14:
    case 15: folder = below(f.data, f.identifier); break;
    case 16: folder = below(f.cache, f.identifier); break;
    case 17: folder = below(below(f.data, f.identifier), "logs"); break;
    case 18: folder = f.desktop; break;
    case 19: folder = f.executable; break;
    case 20: folder = below(f.data, "fonts"); break;
    case 21: folder = f.home; break;
    case 22: folder = f.runtime; break;
    case 23: folder = f.templates; break;
    default: return std::nullopt;
  }
  if (folder.empty()) return std::nullopt;
  return folder;
}

// An absolute part replaces what came before it: {"/a", "/b"} gives "/b", while {"/a", "..", "b"}
// also ends as "/b" by normalising. Empty parts are skipped, and a list with nothing else gives
// ".".
std::string join_paths(const std::vector<std::string>& parts) {
  std::filesystem::path joined;
  for (const auto& part : parts)
    if (!part.empty()) joined /= path_from_utf8(part);
  return normal(joined);
}

void path_resolve_directory(App& app, const InvokeRequest& request, Respond respond) {
  const Json& args = request.args;
  if (!args.is_object() || !args.contains("directory") || !args["directory"].is_number_integer())
    return respond(invalid_arg(request, "directory", "expected a base-folder number"));
  // Kept wide until the range check, so that 4294967297 is refused instead of being narrowed to 1.
  const auto number = args["directory"].get<long long>();
  if (number < 1 || number > 23) return respond(invalid_arg(request, "directory", "unknown base folder " + std::to_string(number)));
  auto folder = resolve_base_folder(static_cast<int>(number),
                                    system_base_folders(app_context(app).config.identifier));
  if (!folder) return respond(fail("base folder " + std::to_string(number) + " is not known on this system"));
  std::string rest = string_arg(args, "path").value_or("");
  // Without a rest the folder is returned exactly as looked up; only a joined path is normalised.
  respond(ok(rest.empty() ? *folder : join_paths({*folder, rest})));
}

void path_join(App& app, const InvokeRequest& request, Respond respond) {
  const Json& args = request.args;
  if (!args.is_object() || !args.contains("paths") || !args["paths"].is_array())
    return respond(invalid_arg(request, "paths", "expected a list of texts"));
  std::vector<std::string> parts;
  for (const auto& part : args["paths"]) {
    // One element that is not a text refuses the whole list, so no partial join is answered.
    if (!part.is_string()) return respond(invalid_arg(request, "paths", "expected a list of texts"));
    parts.push_back(part.get<std::string>());
  }
  respond(ok(join_paths(parts)));
}

void register_path_plugin(App& app) {
  register_plugin_command(app, "plugin:path|resolve_directory", path_resolve_directory);
  register_plugin_command(app, "plugin:path|join", path_join);
}

}  // namespace tesselyn::platform
