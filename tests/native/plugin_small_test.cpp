/*
 * Checks the small plugins for paths, opening, restarting, dialogs, notifications and app details.
 * Handler tests build a request, pass it straight to the handler with an Answer's callback, and
 * compare the value or error that arrives. The app details go through the registered command table
 * instead, which also proves their registration. The remaining tests call plain helper functions
 * with fixed input. Tests that depend on the home folder set HOME before they send a request.
 */
#include <gtest/gtest.h>

#include "agent_test_support.h"
#include "platform/linux/notifications.h"
#include "platform/linux/restart.h"
#include "base/utf8_text.h"
#include "platform/plugins/dialog.h"
#include "platform/plugins/notification.h"
#include "platform/plugins/opener.h"
#include "platform/plugins/path.h"
#include "platform/plugins/process.h"
#include "plugin_test_support.h"

namespace {

using namespace tesselyn::testing;
using namespace tesselyn::platform;
using Kind = InvokeResult::Kind;

// A result that is not an error becomes a text no expected message contains, so a command that
// wrongly succeeds fails the search and shows why.
std::string error_of(const InvokeResult& r) { return r.kind == Kind::error ? r.error : "<no error>"; }

// Every field has a different value, so a number resolved to the wrong folder cannot pass by
// coincidence.
BaseFolders sample_folders() {
  BaseFolders f;
  f.home = "/home/ann";
  f.config = "/home/ann/.config";
  f.data = "/home/ann/.local/share";
  f.cache = "/home/ann/.cache";
  f.runtime = "/run/user/1000";
  f.temp = "/tmp";
  f.resource = "/opt/tesselyn";
  f.executable = "/home/ann/.local/bin";
  f.identifier = "org.example.tesselyn";
  f.audio = "/home/ann/Music";
  f.document = "/home/ann/Documents";
  f.download = "/home/ann/Downloads";
  f.picture = "/home/ann/Pictures";
  f.public_share = "/home/ann/Public";
  f.video = "/home/ann/Videos";
  f.desktop = "/home/ann/Desktop";
  f.templates = "/home/ann/Templates";
  return f;
}

TEST(PathPlugin, BaseFolderNumbering) {
  // The numbers are what a request carries in `directory`, so they must stay fixed. Some share a
  // folder: 4 and 5 both give the data folder, 14 and 15 the data folder plus the identifier.
  // Number 17 adds "logs" to that, giving /home/ann/.local/share/org.example.tesselyn/logs.
  const std::pair<int, const char*> table[] = {
      {1, "/home/ann/Music"},
      {2, "/home/ann/.cache"},
      {3, "/home/ann/.config"},
      {4, "/home/ann/.local/share"},
      {5, "/home/ann/.local/share"},
      {6, "/home/ann/Documents"},
      {7, "/home/ann/Downloads"},
      {8, "/home/ann/Pictures"},
      {9, "/home/ann/Public"},
      {10, "/home/ann/Videos"},
      {11, "/opt/tesselyn"},
      {12, "/tmp"},
      {13, "/home/ann/.config/org.example.tesselyn"},
      {14, "/home/ann/.local/share/org.example.tesselyn"},
      {15, "/home/ann/.local/share/org.example.tesselyn"},
      {16, "/home/ann/.cache/org.example.tesselyn"},
      {17, "/home/ann/.local/share/org.example.tesselyn/logs"},
      {18, "/home/ann/Desktop"},
      {19, "/home/ann/.local/bin"},
      {20, "/home/ann/.local/share/fonts"},
      {21, "/home/ann"},
      {22, "/run/user/1000"},
      {23, "/home/ann/Templates"},
  };
  for (auto [number, folder] : table) EXPECT_EQ(resolve_base_folder(number, sample_folders()).value_or("<none>"), folder) << number;
  // 0 and 24 lie just outside the range of 1 to 23.
  EXPECT_FALSE(resolve_base_folder(0, sample_folders()));
  EXPECT_FALSE(resolve_base_folder(24, sample_folders()));
  BaseFolders lacking = sample_folders();
  // An empty field means the system has no such folder. The answer is then no value, not an empty
  // path that later joins would treat as relative.
  lacking.runtime.clear();
  lacking.video.clear();
  EXPECT_FALSE(resolve_base_folder(22, lacking));
  EXPECT_FALSE(resolve_base_folder(10, lacking));
}

TEST(PathPlugin, HomeFollowsTheEnvironment) {
  ScopedEnv home("HOME", "/home/test-user");
  EXPECT_EQ(system_base_folders("id").home, "/home/test-user");
  Answer direct;
  path_resolve_directory(plugin_test_app(), plugin_request("plugin:path|resolve_directory", {{"directory", 21}}),
                         direct.respond());
  EXPECT_EQ(direct.get().value, "/home/test-user");
  // With a `path` argument the handler appends it to the folder in the same call.
  Answer joined;
  path_resolve_directory(plugin_test_app(),
                         plugin_request("plugin:path|resolve_directory", {{"directory", 21}, {"path", ".tesselyn"}}),
                         joined.respond());
  EXPECT_EQ(joined.get().value, "/home/test-user/.tesselyn");
}

TEST(PathPlugin, ResolveDirectoryRejectsBadNumbers) {
  // One number below the range, one above, the right number as a string, and null. Each must be
  // reported as a bad argument.
  for (Json bad : {Json(0), Json(24), Json("21"), Json(nullptr)}) {
    Answer answer;
    path_resolve_directory(plugin_test_app(), plugin_request("plugin:path|resolve_directory", {{"directory", bad}}),
                           answer.respond());
    EXPECT_NE(error_of(answer.get()).find("invalid args `directory`"), std::string::npos) << bad.dump();
  }
}

TEST(PathPlugin, JoinTable) {
  // An absolute part discards what came before it, so "/etc" wins over "/home/ann/". Dots are
  // folded and a trailing slash dropped: "a", "b/../c" and "d/" give a/b/../c/d/ and then a/c/d.
  // An empty part adds nothing, and no parts at all give ".".
  const std::pair<Json, const char*> table[] = {
      {Json::array({"/home/ann", ".tesselyn"}), "/home/ann/.tesselyn"},
      {Json::array({"/home/ann/", "/etc"}), "/etc"},
      {Json::array({"a", "b/../c", "d/"}), "a/c/d"},
      {Json::array({"/home/ann", ""}), "/home/ann"},
      {Json::array(), "."},
  };
  for (const auto& [paths, expected] : table) {
    Answer answer;
    path_join(plugin_test_app(), plugin_request("plugin:path|join", {{"paths", paths}}), answer.respond());
    EXPECT_EQ(answer.get().value, expected) << paths.dump();
  }
  Answer bad;
  path_join(plugin_test_app(), plugin_request("plugin:path|join", {{"paths", Json::array({1})}}), bad.respond());
  EXPECT_NE(error_of(bad.get()).find("invalid args `paths`"), std::string::npos);
}

TEST(OpenerPlugin, RefusesWhatTheScopesDoNotAllow) {
  ScopedEnv home("HOME", "/home/ann");
  // `expect` is searched for inside the error, so a handler may put more text around it.
  struct Case {
    void (*handler)(App&, const InvokeRequest&, Respond);
    const char* command;
    Json args;
    std::string expect;
  };
  // Nothing is opened as long as every case is refused. The path /home/ann/.tesselyn/../.ssh
  // really names /home/ann/.ssh, so it has to be judged by where it leads, not by how it begins.
  const Case cases[] = {
      {opener_open_url, "plugin:opener|open_url", {{"url", "file:///etc/passwd"}}, "url not allowed by the opener's scope"},
      {opener_open_url, "plugin:opener|open_url", {{"url", "javascript:alert(1)"}}, "url not allowed by the opener's scope"},
      {opener_open_url, "plugin:opener|open_url", {{"url", 5}}, "invalid args `url`"},
      {opener_open_path, "plugin:opener|open_path", {{"path", "/home/ann"}}, "path not allowed by the opener's scope"},
      {opener_open_path, "plugin:opener|open_path", {{"path", "/home/ann/.tesselyn/../.ssh"}},
       "path not allowed by the opener's scope"},
      {opener_open_path, "plugin:opener|open_path", {{"path", "/etc"}}, "path not allowed by the opener's scope"},
      {opener_reveal_item_in_dir, "plugin:opener|reveal_item_in_dir", {{"path", "/home/ann/.tesselyn/x"}},
       "path not allowed by the opener's scope"},
  };
  for (const auto& c : cases) {
    Answer answer;
    c.handler(plugin_test_app(), plugin_request(c.command, c.args), answer.respond());
    EXPECT_NE(error_of(answer.get()).find(c.expect), std::string::npos) << c.command << " " << c.args.dump();
  }
}

TEST(ProcessPlugin, RestartsTheAppImageOrTheProgramsOwnFile) {
  TempDir dir;
  const auto image = (dir / "Tesselyn.AppImage").string();
  // The file has to exist: the last check below shows that an image path with no file behind it
  // falls back to the program's own path.
  write_file(image, "image");
  EXPECT_EQ(restart_executable(image.c_str(), "/tmp/.mount_x/usr/bin/tesselyn-desktop"), image);
  EXPECT_EQ(restart_executable(nullptr, "/usr/bin/tesselyn-desktop"), "/usr/bin/tesselyn-desktop");
  // An empty image path counts as none. Linux adds " (deleted)" to the path of a running program
  // whose file was removed or replaced, and that ending must go or the restart would look for a
  // file of that name.
  EXPECT_EQ(restart_executable("", "/usr/bin/tesselyn-desktop (deleted)"), "/usr/bin/tesselyn-desktop");
  EXPECT_EQ(restart_executable((dir / "gone.AppImage").c_str(), "/usr/bin/tesselyn-desktop"),
            "/usr/bin/tesselyn-desktop");
}

TEST(DialogPlugin, ShowsAtMostWhatADialogLaysOutAtOnce) {
  using tesselyn::platform::DialogText;
  using tesselyn::platform::dialog_text;
  // A megabyte of two-byte characters, as a page could send.
  std::string huge;
  // 524,288 repeats of two bytes make 1,048,576 bytes.
  for (int i = 0; i < (1 << 19); ++i) huge += "\u00e9";
  const std::string message = dialog_text(huge, DialogText::message);
  // The limit counts characters, not bytes, and the ellipsis takes one of the places. With a limit
  // of 10, for example, 9 characters or 18 bytes would be kept before it.
  EXPECT_EQ(message, huge.substr(0, 2 * (tesselyn::platform::kMaxDialogMessageChars - 1)) + "\u2026");
  // A cut at an odd byte would split a two-byte character and leave invalid text.
  EXPECT_TRUE(tesselyn::is_valid_utf8(message));
  const std::string title = dialog_text(huge, DialogText::title);
  EXPECT_EQ(title, huge.substr(0, 2 * (tesselyn::platform::kMaxDialogTitleChars - 1)) + "\u2026");
  // What fits is shown as it is.
  const std::string fits(tesselyn::platform::kMaxDialogMessageChars, 'x');
  // Text exactly as long as the limit is still whole, with no ellipsis.
  EXPECT_EQ(dialog_text(fits, DialogText::message), fits);
  EXPECT_EQ(dialog_text("Saved", DialogText::title), "Saved");
}

TEST(NotificationPlugin, BodyIsPlainText) {
  // Notification services may read the body as markup, so its special characters are escaped. The
  // ampersand must not be replaced after the others, or "&lt;" would turn into "&amp;lt;".
  EXPECT_EQ(notification_body("Done on <b>studio</b> & co"), "Done on &lt;b&gt;studio&lt;/b&gt; &amp; co");
  EXPECT_EQ(notification_body("plain"), "plain");
}

TEST(AppPlugin, AnswersVersionNameAndIdentifier) {
  // Compared with a literal, so a new version number has to be entered here too.
  EXPECT_EQ(call_registered(plugin_request("plugin:app|version")).value, "2.17.5");
  EXPECT_EQ(call_registered(plugin_request("plugin:app|name")).value, "Tesselyn");
  auto identifier = call_registered(plugin_request("plugin:app|identifier"));
  // Stops here on an error, since the next line reads the value as a string.
  ASSERT_EQ(identifier.kind, Kind::json);
  EXPECT_FALSE(identifier.value.get<std::string>().empty());
}

}  // namespace
