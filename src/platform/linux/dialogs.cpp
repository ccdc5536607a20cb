/*
 * Shows GTK's file chooser and message box without waiting for the answer: each function builds
 * its dialog, connects a response handler, shows the dialog and returns. The caller's callback is
 * moved to the heap and travels as the signal's data, because it must outlive the call that showed
 * the dialog. When the user answers, the handler takes the callback back, gives up the dialog and
 * then calls it.
 */
#include "platform/backend/dialogs.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>

#include "platform/linux/native_app.h"

namespace tesselyn::platform {

namespace {

// The chooser takes over the floating reference of each new filter, so nothing is released here.
// Extensions come without their dot: "png" becomes the pattern "*.png".
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& entry : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entry.name.c_str());
    for (const auto& extension : entry.extensions) gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// An existing folder is opened as it is. For any other path the parent is opened if it exists, and
// a save dialog also offers the last part as the name: "/home/a/new.txt" opens /home/a with
// "new.txt" filled in.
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

// Any response but accept leaves the list empty, so a cancelled dialog reaches the callback as no
// paths.
void on_chosen(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<FilesChosen> done(static_cast<FilesChosen*>(data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    // The list and the names in it are ours to free: each name once it is copied, then the list's
    // own nodes.
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = names; item; item = item->next) {
      auto* name = static_cast<char*>(item->data);
      paths.emplace_back(name);
      g_free(name);
    }
    g_slist_free(names);
  }
  // Gives up the reference that show_file_dialog got when it made the dialog. The chooser must not
  // be read after this.
  g_object_unref(dialog);
  (*done)(std::move(paths));
}

}  // namespace

void show_file_dialog(App& app, const FileDialog& request, FilesChosen done) {
  const bool save = request.kind == FileDialog::Kind::save;
  const GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : request.kind == FileDialog::Kind::open_folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                                                      : GTK_FILE_CHOOSER_ACTION_OPEN;
  // Null button labels leave the wording to the toolkit.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                                             app.native ? app.native->window : nullptr, action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, request.filters);
  apply_default_path(chooser, request.default_path, save);
  g_signal_connect(dialog, "response", G_CALLBACK(on_chosen), new FilesChosen(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void show_message_dialog(App& app, const std::string& message, const std::optional<std::string>& title,
                         MessageKind kind, std::function<void(bool ok)> done) {
  const GtkMessageType type = kind == MessageKind::error     ? GTK_MESSAGE_ERROR
                              : kind == MessageKind::warning ? GTK_MESSAGE_WARNING
                                                             : GTK_MESSAGE_INFO;
  // The text is shown as plain text, never as markup.
  GtkWidget* dialog =
      gtk_message_dialog_new(app.native ? app.native->window : nullptr, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             type, GTK_BUTTONS_OK, "%s", message.c_str());
  if (title) gtk_window_set_title(GTK_WINDOW(dialog), title->c_str());
  auto* pending = new std::function<void(bool)>(std::move(done));
  // The plus sign turns the lambda into the plain function pointer a C signal needs, so it
  // captures nothing and gets the callback through the data pointer. Closing the dialog without
  // pressing OK reports false.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<std::function<void(bool)>> answer(static_cast<std::function<void(bool)>*>(data));
                     gtk_widget_destroy(GTK_WIDGET(d));
                     (*answer)(response == GTK_RESPONSE_OK);
                   }),
                   pending);
  gtk_widget_show(dialog);
}

}  // namespace tesselyn::platform
