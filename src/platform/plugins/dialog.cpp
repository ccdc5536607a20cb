/*
 * Turns the page's open, save and message calls into system dialogs. Each handler is wrapped by
 * on_main, which moves it to the main thread; there the arguments are checked, the options become
 * a FileDialog, and the dialog's callback answers the page. Chosen paths are granted in the file
 * scope shared with the fs commands before the page learns them, so its next call on such a path
 * is let through. The checks must come first: file_dialog reads the options relying on them.
 */
#include "platform/plugins/dialog.h"

#include <optional>

#include "base/utf8_text.h"
#include "platform/backend/dialogs.h"
#include "platform/plugins/fs.h"
#include "platform/plugins/plugin_args.h"

namespace tesselyn::platform {

namespace {

// The options of a file dialog, checked before anything is shown: a value of the wrong type is
// refused with the argument's text rather than taken for a default.
std::optional<std::string> options_refusal(const Json& options) {
  // Each refusal is one string, the argument's name, a colon and the expected form; show_chooser
  // splits it at the first colon, so names must hold none.
  if (!options.is_object()) return "options:expected an object";
  for (const char* key : {"title", "defaultPath"}) {
    auto it = options.find(key);
    if (it != options.end() && !it->is_null() && !it->is_string()) return std::string("options.") + key + ":expected a text";
  }
  for (const char* key : {"multiple", "directory"}) {
    auto it = options.find(key);
    if (it != options.end() && !it->is_null() && !it->is_boolean())
      return std::string("options.") + key + ":expected a boolean";
  }
  auto filters = options.find("filters");
  if (filters == options.end() || filters->is_null()) return std::nullopt;
  if (!filters->is_array()) return "options.filters:expected a list of {name, extensions}";
  for (const auto& entry : *filters) {
    auto name = entry.is_object() ? entry.find("name") : entry.end();
    auto extensions = entry.is_object() ? entry.find("extensions") : entry.end();
    // A filter's name may be missing but not null, and extensions must be a list, though an empty
    // one passes. So {extensions: ["png"]} is accepted and {extensions: ["png", 5]} is refused.
    bool good = entry.is_object() && (name == entry.end() || name->is_string()) && extensions != entry.end() &&
                extensions->is_array();
    if (good)
      for (const auto& extension : *extensions) good = good && extension.is_string();
    if (!good) return "options.filters:expected a list of {name, extensions}";
  }
  return std::nullopt;
}

std::string text_option(const Json& options, const char* key) {
  return options.is_object() && options.contains(key) && options[key].is_string() ? options[key].get<std::string>() : "";
}

// Which of the page's two file dialogs: one to choose files or a folder, one to name a file to save.
enum class Chooser { open, save };

// The file dialog the options ask for; they have been checked.
FileDialog file_dialog(const Json& options, Chooser chooser) {
  const bool save = chooser == Chooser::save;
  FileDialog dialog;
  // A missing or null option compares unequal to true here; value(key, false) would throw on a
  // null, which the check lets through.
  const bool directory = !save && options.value("directory", Json()) == true;
  dialog.kind = save ? FileDialog::Kind::save : directory ? FileDialog::Kind::open_folder : FileDialog::Kind::open_files;
  dialog.multiple = !save && options.value("multiple", Json()) == true;
  dialog.title = dialog_text(text_option(options, "title"), DialogText::title);
  dialog.default_path = text_option(options, "defaultPath");
  auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return dialog;
  for (const auto& entry : *filters) {
    FileFilter filter{text_option(entry, "name"), {}};
    // Indexing a const object needs the key to exist, which options_refusal has made sure of.
    for (const auto& extension : entry["extensions"]) filter.extensions.push_back(extension.get<std::string>());
    dialog.filters.push_back(std::move(filter));
  }
  return dialog;
}

void show_chooser(App& app, const InvokeRequest& request, Respond respond, Chooser chooser) {
  auto given = request.args.find("options");
  const Json options = given == request.args.end() || given->is_null() ? Json::object() : *given;
  if (auto refusal = options_refusal(options)) {
    const auto colon = refusal->find(':');
    return respond(invalid_arg(request, refusal->substr(0, colon), refusal->substr(colon + 1)));
  }
  const FileDialog dialog = file_dialog(options, chooser);
  const FileAccess access = chooser == Chooser::save ? FileAccess::write : FileAccess::read;
  show_file_dialog(app, dialog, [&app, respond, multiple = dialog.multiple, access](std::vector<std::string> chosen) {
    Json paths = Json::array();
    for (auto& path : chosen) {
      // Granting precedes the answer: a read or write the page sends on hearing the path would
      // otherwise be refused.
      grant_file_path(app, path, access);
      paths.push_back(std::move(path));
    }
    // An empty choice means cancelled, and answers null even when multiple is on, never an empty
    // list.
    if (paths.empty()) return respond(ok(nullptr));
    respond(ok(multiple ? paths : paths[0]));
  });
}

void show_message(App& app, const InvokeRequest& request, Respond respond) {
  auto message = string_arg(request.args, "message");
  if (!message) return respond(invalid_arg(request, "message", "expected a text"));
  for (const char* key : {"title", "kind"}) {
    auto it = request.args.find(key);
    if (it != request.args.end() && !it->is_null() && !it->is_string())
      return respond(invalid_arg(request, key, "expected a text"));
  }
  // A text that is neither error nor warning, such as question, is not refused but shown as info.
  const std::string kind = string_arg(request.args, "kind").value_or("info");
  const MessageKind type = kind == "error" ? MessageKind::error : kind == "warning" ? MessageKind::warning : MessageKind::info;
  auto title = string_arg(request.args, "title");
  if (title) title = dialog_text(*title, DialogText::title);
  show_message_dialog(app, dialog_text(*message, DialogText::message), title, type,
                      [respond](bool dismissed_with_ok) { respond(ok(dismissed_with_ok)); });
}

// Dialogs belong to the main thread, wherever the call arrived; a failure there answers the call.
CommandHandler on_main(void (*body)(App&, const InvokeRequest&, Respond)) {
  // The job keeps its own copies of the request and respond, as it may run after this handler has
  // returned. body gets a further copy of respond, so the catch can still answer if body throws.
  return [body](App& app, const InvokeRequest& request, Respond respond) {
    run_on_main(app, [body, &app, request, respond] {
      try {
        body(app, request, respond);
      } catch (const std::exception& e) {
        respond(fail(e.what()));
      }
    });
  };
}

}  // namespace

std::string dialog_text(std::string_view text, DialogText which) {
  return shortened(text, which == DialogText::title ? kMaxDialogTitleChars : kMaxDialogMessageChars);
}

void register_dialog_plugin(App& app) {
  // grant_file_path expects the scope to exist. Registering the fs commands before or after this
  // makes no difference, as both share the one scope.
  manage_file_scope(app);
  register_plugin_command(app, "plugin:dialog|open", on_main([](App& app, const InvokeRequest& request, Respond respond) {
                            show_chooser(app, request, std::move(respond), Chooser::open);
                          }));
  register_plugin_command(app, "plugin:dialog|save", on_main([](App& app, const InvokeRequest& request, Respond respond) {
                            show_chooser(app, request, std::move(respond), Chooser::save);
                          }));
  register_plugin_command(app, "plugin:dialog|message", on_main(show_message));
}

}  // namespace tesselyn::platform
