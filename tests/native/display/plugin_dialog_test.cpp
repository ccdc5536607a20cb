// The file dialogs on a real display (no display is a failure), which the test program gets from
// with_display.sh together with a session bus of its own: answers the dialog the way a user
// would and checks what the page gets and what the file scope then allows.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "agent_test_support.h"
#include "platform/plugins/dialog.h"
#include "platform/plugins/fs.h"
#include "plugin_test_support.h"

namespace {

using namespace tesselyn::testing;
using Kind = tesselyn::platform::InvokeResult::Kind;

class DialogOnDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The test program runs under tests/e2e-common/with_display.sh: a display and a bus of its own.
    ASSERT_NE(g_getenv("DISPLAY"), nullptr) << "no display: run under with_display.sh";
    ASSERT_NE(g_getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "no private session bus: run under with_display.sh";
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "cannot open the display";
    tesselyn::platform::register_dialog_plugin(plugin_test_app());
  }

  // Runs the main loop until `done` holds, looking again after each thing that happens on it; the
  // answers, which come from another thread, wake it too. What never comes holds the test until its
  // time-out.
  template <class F>
  static void spin_until(F done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
  }

  static GtkFileChooserDialog* shown_chooser() {
    GList* windows = gtk_window_list_toplevels();
    GtkFileChooserDialog* found = nullptr;
    for (GList* w = windows; w; w = w->next)
      if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
        found = GTK_FILE_CHOOSER_DIALOG(w->data);
    g_list_free(windows);
    return found;
  }

  // Sends the call, waits for its dialog, lets `answer` act as the user, returns the result.
  static InvokeResult through_dialog(const std::string& command, const Json& options,
                                     const std::function<void(GtkFileChooserDialog*)>& answer) {
    Answer result;
    auto& app = plugin_test_app();
    platform_handler(command)(app, plugin_request(command, {{"options", options}}), result.respond());
    GtkFileChooserDialog* dialog = nullptr;
    spin_until([&] { return (dialog = shown_chooser()) != nullptr; });
    answer(dialog);
    spin_until([&] { return result.arrived_within(std::chrono::milliseconds(0)); });
    return result.get();
  }

  // As the user does: the dialog's own button, so that its checks run as well.
  static void click(GtkFileChooserDialog* dialog, int response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    ASSERT_NE(button, nullptr);
    gtk_button_clicked(GTK_BUTTON(button));
  }

  static tesselyn::platform::CommandHandler platform_handler(const std::string& command) {
    return [command](tesselyn::platform::App&, const InvokeRequest& request, tesselyn::platform::Respond respond) {
      // Through the registered command, as the bridge calls it.
      std::thread([request, respond] {
        respond(call_registered(request));
        g_main_context_wakeup(nullptr);
      }).detach();
    };
  }

};

TEST_F(DialogOnDisplay, OpenedPathJoinsTheFileScope) {
  TempDir dir;
  const std::string chosen = (dir / "notes.txt").string();
  write_file(chosen, "picked");
  ASSERT_FALSE(tesselyn::platform::file_path_granted(plugin_test_app(), chosen, tesselyn::platform::FileAccess::read));
  auto result = through_dialog("plugin:dialog|open", {{"title", "Pick a file"}, {"defaultPath", dir.path().string()}},
                               [&](GtkFileChooserDialog* dialog) {
                                 EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Pick a file");
                                 auto* chooser = GTK_FILE_CHOOSER(dialog);
                                 // The folder loads in the background; the selection lands once it has.
                                 spin_until([&] {
                                   gtk_file_chooser_select_filename(chooser, chosen.c_str());
                                   char* name = gtk_file_chooser_get_filename(chooser);
                                   bool selected = name && chosen == name;
                                   g_free(name);
                                   return selected;
                                 });
                                 click(dialog, GTK_RESPONSE_ACCEPT);
                               });
  ASSERT_EQ(result.kind, Kind::json) << result.error;
  EXPECT_EQ(result.value, chosen);
  EXPECT_TRUE(tesselyn::platform::file_path_granted(plugin_test_app(), chosen, tesselyn::platform::FileAccess::read));
  auto read = call_registered(plugin_request("plugin:fs|read_file", {{"path", chosen}}));
  EXPECT_EQ(bytes_text(read), "picked");
}

TEST_F(DialogOnDisplay, CancelledDialogAnswersNullAndGrantsNothing) {
  TempDir dir;
  const std::string file = (dir / "photo.png").string();
  write_file(file, "png");
  auto result = through_dialog("plugin:dialog|open", {{"defaultPath", file}, {"multiple", true}},
                               [&](GtkFileChooserDialog* dialog) {
                                 gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(dialog), file.c_str());
                                 click(dialog, GTK_RESPONSE_CANCEL);
                               });
  ASSERT_EQ(result.kind, Kind::json) << result.error;
  EXPECT_TRUE(result.value.is_null());
  EXPECT_FALSE(tesselyn::platform::file_path_granted(plugin_test_app(), file, tesselyn::platform::FileAccess::read));
  EXPECT_EQ(call_registered(plugin_request("plugin:fs|read_file", {{"path", file}})).kind, Kind::error);
}

}  // namespace
