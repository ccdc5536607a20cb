#include "platform/plugins/dialog.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>

#include "platform/app_object.h"
#include "platform/plugins/fs.h"
#include "platform/plugins/plugin_args.h"

namespace tesselyn::platform {

namespace {

struct PendingChoice {
  App* app;
  Respond respond;
  bool multiple = false;
  FileAccess access = FileAccess::read;
};

// The options of a file dialog, checked before anything is shown: a value of the wrong type is
// refused with the argument's text rather than taken for a default.
std::optional<std::string> options_refusal(const Json& options) {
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

void add_filters(GtkFileChooser* chooser, const Json& options) {
  if (!options.is_object() || !options.contains("filters") || !options["filters"].is_array()) return;
  for (const auto& entry : options["filters"]) {
    if (!entry.is_object() || !entry.contains("extensions") || !entry["extensions"].is_array()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_option(entry, "name").c_str());
    for (const auto& extension : entry["extensions"])
      if (extension.is_string()) gtk_file_filter_add_pattern(filter, ("*." + extension.get<std::string>()).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void apply_default_path(GtkFileChooser* chooser, const std::string& path, bool save) {
  if (path.empty()) return;
  std::filesystem::path p(path);
  std::error_code error;
  if (std::filesystem::is_directory(p, error)) {
    gtk_file_chooser_set_current_folder(chooser, p.c_str());
    return;
  }
  if (p.has_parent_path() && std::filesystem::is_directory(p.parent_path(), error))
    gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
  if (save && p.has_filename()) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
}

void on_chosen(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingChoice> pending(static_cast<PendingChoice*>(data));
  Json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    Json paths = Json::array();
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = names; item; item = item->next) {
      auto* name = static_cast<char*>(item->data);
      grant_file_path(*pending->app, name, pending->access);
      paths.push_back(name);
      g_free(name);
    }
    g_slist_free(names);
    if (pending->multiple) answer = paths;
    else if (!paths.empty()) answer = paths[0];
  }
  g_object_unref(dialog);
  pending->respond(ok(std::move(answer)));
}

void show_chooser(App& app, const InvokeRequest& request, Respond respond, bool save) {
  auto given = request.args.find("options");
  const Json options = given == request.args.end() || given->is_null() ? Json::object() : *given;
  if (auto refusal = options_refusal(options)) {
    const auto colon = refusal->find(':');
    return respond(invalid_arg(request, refusal->substr(0, colon), refusal->substr(colon + 1)));
  }
  const bool directory = !save && options.value("directory", Json()) == true;
  const bool multiple = !save && options.value("multiple", Json()) == true;
  const GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = text_option(options, "title");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(), app.window, action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options);
  apply_default_path(chooser, text_option(options, "defaultPath"), save);
  auto* pending = new PendingChoice{&app, std::move(respond), multiple, save ? FileAccess::write : FileAccess::read};
  g_signal_connect(dialog, "response", G_CALLBACK(on_chosen), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void show_message(App& app, const InvokeRequest& request, Respond respond) {
  auto message = string_arg(request.args, "message");
  if (!message) return respond(invalid_arg(request, "message", "expected a text"));
  for (const char* key : {"title", "kind"}) {
    auto it = request.args.find(key);
    if (it != request.args.end() && !it->is_null() && !it->is_string())
      return respond(invalid_arg(request, key, "expected a text"));
  }
  const std::string kind = string_arg(request.args, "kind").value_or("info");
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                                                  : GTK_MESSAGE_INFO;
  // The text is shown as plain text, never as markup.
  GtkWidget* dialog = gtk_message_dialog_new(app.window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                             GTK_BUTTONS_OK, "%s", message->c_str());
  if (auto title = string_arg(request.args, "title")) gtk_window_set_title(GTK_WINDOW(dialog), title->c_str());
  auto* pending = new Respond(std::move(respond));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Respond> answer(static_cast<Respond*>(data));
                     gtk_widget_destroy(GTK_WIDGET(d));
                     (*answer)(ok(response == GTK_RESPONSE_OK));
                   }),
                   pending);
  gtk_widget_show(dialog);
}

// Dialogs belong to the main thread, wherever the call arrived; a failure there answers the call.
CommandHandler on_main(void (*body)(App&, const InvokeRequest&, Respond)) {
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

void register_dialog_plugin(App& app) {
  manage_file_scope(app);
  register_plugin_command(app, "plugin:dialog|open", on_main([](App& app, const InvokeRequest& request, Respond respond) {
                            show_chooser(app, request, std::move(respond), false);
                          }));
  register_plugin_command(app, "plugin:dialog|save", on_main([](App& app, const InvokeRequest& request, Respond respond) {
                            show_chooser(app, request, std::move(respond), true);
                          }));
  register_plugin_command(app, "plugin:dialog|message", on_main(show_message));
}

}  // namespace tesselyn::platform
