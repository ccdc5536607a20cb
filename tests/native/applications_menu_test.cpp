/*
 * Tests the applications menu entry of an AppImage: the text of the desktop file, reading its Exec
 * line back, and installing, removing, detecting and refreshing it on disk. The first tests work
 * on strings alone. The MenuFolders tests build a fake bundle and data folder in a temporary root
 * and steer the code through environment variables. They call appimage_environment() again after
 * each change, so that it picks up the current values.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/linux/applications_menu.h"
#include "platform/linux/desktop_entry.h"
#include "tray_test_env.h"

using namespace tesselyn;
using tesselyn::testing::ScopedEnv;
using tesselyn::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The exact bytes expected, key order included. `exec` goes in as it is, so callers pass it
// already quoted and escaped.
std::string entry_with(const std::string& exec) {
  return "[Desktop Entry]\nType=Application\nName=Tesselyn\nComment=Your local AI, on every device.\nExec=" + exec +
         "\nIcon=tesselyn-desktop\nStartupWMClass=tesselyn-desktop\nCategories=Network;\nTerminal=false\n";
}

// Two layers of escaping apply. Exec quoting puts a backslash before a quote, dollar, backtick or
// backslash, and the key file rules then double each backslash. So one backslash in the path ends
// up as four, and `$` as `\\$`. A line feed or tab needs only the second layer, and a percent sign
// is doubled because a single one starts a field code.
TEST(ApplicationsMenuEntry, BytesForOrdinaryAndHostilePaths) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/Tesselyn.AppImage", R"("/opt/Tesselyn.AppImage")"},
      {"/home/a b/T.AppImage", R"("/home/a b/T.AppImage")"},
      {"/x/\"q\" --evil", R"("/x/\\"q\\" --evil")"},
      {"/x/$HOME", R"("/x/\\$HOME")"},
      {"/x/`id`", R"("/x/\\`id\\`")"},
      {"/x/100% %u", R"("/x/100%% %%u")"},
      {"/x/a\\b", R"("/x/a\\\\b")"},
      {"/x/a\nb\tc", R"("/x/a\nb\tc")"},
      {"/x/\xFF", "\"/x/\xEF\xBF\xBD\""},
  };
  for (const auto& [path, exec] : cases) {
    auto text = applications_menu_entry_text(path);
    ASSERT_TRUE(text) << path;
    EXPECT_EQ(*text, entry_with(exec)) << path;
    EXPECT_EQ(desktop_entry_exec(*text), exec);
    // The invalid byte became U+FFFD in the entry, so that path can't be recovered and its round
    // trip is skipped.
    if (path.find('\xFF') == std::string::npos) EXPECT_EQ(desktop_exec_program(exec), path) << exec;
  }
  // A control character other than tab or line feed yields no entry at all.
  EXPECT_EQ(applications_menu_entry_text("/x/a\x01"), std::nullopt);
}

// The desktop's launcher (GLib: string rules of the key file, then shell-style quoting) must
// see the whole path as the one and only argument.
TEST(ApplicationsMenuEntry, DesktopReaderSeesOneProgram) {
  TempFolder folder;
  // No name here holds a percent sign: g_shell_parse_argv doesn't reduce "%%" to "%", so the
  // comparison with the path would fail.
  for (std::string name : {"plain", "with space", "quote\" --x", "dollar$HOME", "back`tick`", "back\\slash",
                           "semi;colon", "new\nline"}) {
    fs::path program = folder.path() / name;
    auto text = applications_menu_entry_text(program.string());
    ASSERT_TRUE(text);
    GKeyFile* file = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_data(file, text->c_str(), text->size(), G_KEY_FILE_NONE, nullptr)) << name;
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    ASSERT_NE(exec, nullptr) << name;
    gint argc = 0;
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(exec, &argc, &argv, nullptr)) << name;
    EXPECT_EQ(argc, 1) << name;
    EXPECT_EQ(std::string(argv[0]), program.string()) << name;
    g_strfreev(argv);
    g_free(exec);
    g_key_file_free(file);
  }
}

// The first Exec line wins, a carriage return before the line feed is dropped, and an indented key
// is not recognised. The value comes back still quoted; desktop_exec_program then takes the
// program and leaves its arguments.
TEST(ApplicationsMenuEntry, ExecLineReadBack) {
  EXPECT_EQ(desktop_entry_exec("[Desktop Entry]\r\nName=x\r\nExec=\"/a b\"\r\nExec=second\r\n"), "\"/a b\"");
  EXPECT_EQ(desktop_entry_exec("Exec=last-line-no-feed"), "last-line-no-feed");
  EXPECT_EQ(desktop_entry_exec("Name=x\n Exec=indented\n"), std::nullopt);
  EXPECT_EQ(desktop_exec_program("/bin/prog --hidden"), "/bin/prog");
  EXPECT_EQ(desktop_exec_program("\"/a b/prog\" --hidden"), "/a b/prog");
}

class MenuFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    data = root.path() / "data";
    appdir = root.path() / "mount";
    appimage = (root.path() / "Tesselyn.AppImage").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line runs.
    std::ofstream(appimage) << "bundle";
    // Three size folders exist but only 128x128 gets an icon, which shows that installing copes
    // with sizes that have none.
    for (const char* size : {"16x16", "128x128", "scalable"}) fs::create_directories(appdir / "usr/share/icons/hicolor" / size / "apps");
    std::ofstream(appdir / "usr/share/icons/hicolor/128x128/apps/tesselyn-desktop.png") << "png";
    env.set("APPIMAGE", appimage).set("APPDIR", appdir.string()).set("XDG_DATA_HOME", data.string());
    // HOME lies inside the root, so the fallback data folder stays there too. The PATH value keeps
    // programs from being found by bare name.
    env.set("HOME", (root.path() / "home").string()).set("PATH", "/nonexistent");
  }
  fs::path entry() const { return data / "applications" / "Tesselyn.desktop"; }
  fs::path icon(const char* size) const { return data / "icons/hicolor" / size / "apps/tesselyn-desktop.png"; }
  TempFolder root;
  ScopedEnv env;
  fs::path data, appdir;
  std::string appimage;
};

TEST_F(MenuFolders, InstallWritesEntryAndOnlyTheIconsTheBundleCarries) {
  auto outcome = install_applications_menu_entry(appimage_environment());
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(*outcome, "added to the applications menu");
  // Comparing with the generator is enough here, as its bytes are pinned by the tests above.
  EXPECT_EQ(slurp(entry()), *applications_menu_entry_text(appimage));
  EXPECT_EQ(slurp(icon("128x128")), "png");
  EXPECT_FALSE(fs::exists(icon("16x16")));
  EXPECT_FALSE(fs::exists(icon("scalable")));
  EXPECT_TRUE(appimage_in_applications_menu(appimage_environment()));
}

// Each case breaks one precondition and leaves the rest of the fixture intact, so the message
// names that one. The data folder case must clear HOME as well as XDG_DATA_HOME, because an empty
// XDG_DATA_HOME falls back to HOME.
TEST_F(MenuFolders, InstallFailuresInOrder) {
  struct Case {
    const char* name;
    std::function<void(ScopedEnv&)> change;
    std::string text;
  };
  const Case cases[] = {
      {"no AppImage", [](ScopedEnv& e) { e.set("APPIMAGE", std::nullopt); }, "this build is not an AppImage"},
      {"empty AppImage", [](ScopedEnv& e) { e.set("APPIMAGE", ""); }, "this build is not an AppImage"},
      {"no data folder", [](ScopedEnv& e) { e.set("XDG_DATA_HOME", "").set("HOME", std::nullopt); }, "no data directory"},
      {"no mount", [](ScopedEnv& e) { e.set("APPDIR", std::nullopt); }, "no mounted bundle to take icons from"},
      {"mount without icons folder", [this](ScopedEnv& e) { e.set("APPDIR", (root.path() / "empty").string()); },
       "No such file or directory"},
  };
  for (const auto& c : cases) {
    // A fresh ScopedEnv per case: the later ones rely on APPIMAGE being back after the first two
    // changed it.
    ScopedEnv local;
    c.change(local);
    auto outcome = install_applications_menu_entry(appimage_environment());
    EXPECT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error(), c.text) << c.name;
  }
  // The hicolor folder is still there but now holds no icon, which is a different error from a
  // missing folder.
  fs::remove(appdir / "usr/share/icons/hicolor/128x128/apps/tesselyn-desktop.png");
  EXPECT_EQ(install_applications_menu_entry(appimage_environment()).error(), "the bundle carries no icons to install");
  // Checked after all the failures: none of them may leave an entry behind.
  EXPECT_FALSE(fs::exists(entry()));
}

TEST_F(MenuFolders, DataHomeFallsBackToHomeWhenXdgIsEmptyOrRelative) {
  for (const char* xdg : {"", "relative/data"}) {
    ScopedEnv local;
    local.set("XDG_DATA_HOME", xdg);
    EXPECT_EQ(appimage_environment().data_home, root.path() / "home" / ".local" / "share");
  }
}

TEST_F(MenuFolders, RemoveDeletesEntryAndIconsAndSucceedsWhenNothingIsThere) {
  ASSERT_TRUE(install_applications_menu_entry(appimage_environment()).ok());
  auto outcome = remove_applications_menu_entry(appimage_environment());
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(*outcome, "removed from the applications menu");
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_FALSE(fs::exists(icon("128x128")));
  // The icon folder stays, since other programs may keep icons in it.
  EXPECT_TRUE(fs::is_directory(data / "icons/hicolor/128x128/apps"));
  EXPECT_FALSE(appimage_in_applications_menu(appimage_environment()));
  // Removing twice succeeds, because the wanted state is already reached.
  auto again = remove_applications_menu_entry(appimage_environment());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, "removed from the applications menu");
}

TEST_F(MenuFolders, RemovalThatReallyFailedIsReported) {
  fs::create_directories(entry() / "blocker");  // a non-empty folder cannot be removed as a file
  auto outcome = remove_applications_menu_entry(appimage_environment());
  EXPECT_FALSE(outcome.ok());
  // This is the system's own text for ENOTEMPTY, passed on unchanged.
  EXPECT_EQ(outcome.error(), "Directory not empty");
}

// A file at the right place is not enough: its Exec line must name this very AppImage. Another
// program, no Exec line, or the right path with one invalid byte added all count as absent.
TEST_F(MenuFolders, PresenceNeedsAnEntryThatStartsThisAppImage) {
  EXPECT_FALSE(appimage_in_applications_menu(appimage_environment()));
  fs::create_directories(entry().parent_path());
  std::ofstream(entry()) << entry_with("\"/elsewhere/Other.AppImage\"");
  EXPECT_FALSE(appimage_in_applications_menu(appimage_environment()));
  std::ofstream(entry(), std::ios::trunc) << entry_with(appimage);  // written verbatim by an older build
  EXPECT_TRUE(appimage_in_applications_menu(appimage_environment()));
  std::ofstream(entry(), std::ios::trunc) << "[Desktop Entry]\nName=x\n";
  EXPECT_FALSE(appimage_in_applications_menu(appimage_environment()));
  std::ofstream(entry(), std::ios::trunc | std::ios::binary) << entry_with("\"" + appimage + "\xFF\"");
  EXPECT_FALSE(appimage_in_applications_menu(appimage_environment()));
}

// Installing escapes the space, dollar and quotes; detection must undo both layers before it
// compares with APPIMAGE.
TEST_F(MenuFolders, PresenceOfAnEscapedHostilePath) {
  appimage = (root.path() / "my $dir \"x\"").string();
  std::ofstream(appimage) << "bundle";
  env.set("APPIMAGE", appimage);
  ASSERT_TRUE(install_applications_menu_entry(appimage_environment()).ok());
  EXPECT_TRUE(appimage_in_applications_menu(appimage_environment()));
}

// What decides is whether the program named in the existing entry is still on disk, not whether it
// differs from the running one.
TEST_F(MenuFolders, RefreshRewritesOnlyWhenTheAppImageMoved) {
  fs::create_directories(entry().parent_path());
  // Copied: the old file still exists, so the entry is left alone.
  std::ofstream(entry()) << entry_with("\"" + appimage + "\"");
  const std::string moved = (root.path() / "moved.AppImage").string();
  std::ofstream(moved) << "bundle";
  env.set("APPIMAGE", moved);
  refresh_applications_menu_entry();
  EXPECT_EQ(slurp(entry()), entry_with("\"" + appimage + "\""));
  // Moved: the old file is gone, so the entry now starts the running AppImage.
  fs::remove(appimage);
  refresh_applications_menu_entry();
  EXPECT_EQ(slurp(entry()), *applications_menu_entry_text(moved));
  // Nothing had installed icons before this point, so the refresh itself must have copied them.
  EXPECT_TRUE(fs::exists(icon("128x128")));
}

// A refresh never adds an entry that wasn't there, and doesn't even create the folder for it.
TEST_F(MenuFolders, RefreshDoesNothingWithoutAnEntry) {
  refresh_applications_menu_entry();
  EXPECT_FALSE(fs::exists(data / "applications"));
}

}  // namespace
