/*
 * Runs the start-at-login switch against a temporary home and config folder, so the real autostart
 * entry is left alone. Two files carry the state: the desktop entry says whether the program
 * starts at login, and the marker says that a choice has been made. start_at_login_first_run
 * enables the entry only while the marker is absent, and set_start_at_login records the user's
 * choice. The tests call these in different orders, with failures in between, and then read both
 * files back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/linux/desktop_entry.h"
#include "platform/linux/start_at_login.h"
#include "system/start_at_login.h"
#include "tray_test_env.h"

using namespace tesselyn;
using tesselyn::testing::ScopedEnv;
using tesselyn::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

const std::string id = "dev.tesselyn.test";

// A file that cannot be opened yields an empty string, so a missing file shows up as a failed
// comparison.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StartAtLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("HOME", (root.path() / "home").string()).set("XDG_CONFIG_HOME", config().string());
    // Cleared because a test run started from an AppImage would otherwise put that path into the
    // entry.
    env.set("APPIMAGE", std::nullopt);
  }
  fs::path config() const { return root.path() / "config"; }
  fs::path entry() const { return config() / "autostart" / "Tesselyn.desktop"; }
  fs::path marker() const { return config() / id / "start-at-login-chosen"; }
  // Makes the autostart folder impossible to create, so enabling fails.
  void block_autostart() {
    fs::create_directories(config());
    std::ofstream(config() / "autostart") << "not a folder";
  }
  void unblock_autostart() { fs::remove(config() / "autostart"); }
  TempFolder root;
  // Declared after root, so it is destroyed first: the variables are put back before the folder
  // they point to is removed.
  ScopedEnv env;
};

TEST_F(StartAtLogin, FirstStartEnablesHiddenAndWritesTheMarker) {
  start_at_login_first_run(id);
  EXPECT_TRUE(start_at_login_enabled());
  EXPECT_EQ(slurp(marker()), "on\n");
  const std::string text = slurp(entry());
  auto exec = desktop_entry_exec(text);
  ASSERT_TRUE(exec);
  EXPECT_EQ(desktop_exec_program(*exec), fs::read_symlink("/proc/self/exe").string());
  // The leading quote in the expected ending shows that the program path is quoted and the option
  // stands outside the quotes.
  EXPECT_TRUE(exec->ends_with("\" --hidden")) << *exec;
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Tesselyn\n"), std::string::npos);
}

TEST_F(StartAtLogin, LaterStartsKeepTheUsersChoice) {
  start_at_login_first_run(id);
  auto off = set_start_at_login(id, false);
  ASSERT_TRUE(off.ok()) << off.error();
  EXPECT_FALSE(*off);
  // The marker from the first run is still there, so this second run must not enable the entry
  // again.
  start_at_login_first_run(id);
  EXPECT_FALSE(start_at_login_enabled());
  EXPECT_FALSE(fs::exists(entry()));
}

TEST_F(StartAtLogin, AFolderCountsAsTheMarker) {
  // Only the marker's existence counts, not its content, so even a folder in its place stops the
  // first run from enabling.
  fs::create_directories(marker());
  start_at_login_first_run(id);
  EXPECT_FALSE(start_at_login_enabled());
}

TEST_F(StartAtLogin, FailedFirstEnableIsTriedAgainAtTheNextStart) {
  block_autostart();
  start_at_login_first_run(id);
  // No marker after a failed enable, or the next start would take the choice as made and not try
  // again.
  EXPECT_FALSE(fs::exists(marker()));
  unblock_autostart();
  start_at_login_first_run(id);
  EXPECT_TRUE(start_at_login_enabled());
  EXPECT_TRUE(fs::exists(marker()));
}

TEST_F(StartAtLogin, UsersOffAfterAFailedFirstEnableIsNotUndoneAtTheNextStart) {
  block_autostart();
  start_at_login_first_run(id);
  unblock_autostart();
  // The entry is already absent here, so the marker is what this call has to leave behind; without
  // it the next first run would enable.
  auto off = set_start_at_login(id, false);
  ASSERT_TRUE(off.ok()) << off.error();
  start_at_login_first_run(id);
  EXPECT_FALSE(start_at_login_enabled());
}

TEST_F(StartAtLogin, SwitchAnswersTheStateReadBack) {
  auto on = set_start_at_login(id, true);
  ASSERT_TRUE(on.ok()) << on.error();
  EXPECT_TRUE(*on);
  // A desktop switched the entry off in place: the page sees what is really there.
  std::ofstream(entry(), std::ios::app) << "Hidden=true\n";
  EXPECT_FALSE(start_at_login_enabled());
  auto again = set_start_at_login(id, true);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_TRUE(*again);
}

TEST_F(StartAtLogin, FailuresGiveTheSystemsText) {
  block_autostart();
  auto on = set_start_at_login(id, true);
  ASSERT_FALSE(on.ok());
  EXPECT_FALSE(on.error().empty());
  // A switch that failed is not recorded as a choice.
  EXPECT_FALSE(fs::exists(marker()));
  EXPECT_FALSE(start_at_login_enabled());
}

TEST_F(StartAtLogin, UnreadableStateAnswersFalse) {
  fs::create_directories(entry());  // a folder where the entry should be
  // The lower call reports the failure, while start_at_login_enabled turns it into a plain false.
  EXPECT_FALSE(login_item_state().ok());
  EXPECT_FALSE(start_at_login_enabled());
}

TEST_F(StartAtLogin, ConfigFolderFromTheEnvironment) {
  EXPECT_EQ(autostart_entry_path(), entry());
  // A relative XDG_CONFIG_HOME is ignored and the path falls back to .config under HOME.
  env.set("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(autostart_entry_path(), root.path() / "home" / ".config" / "autostart" / "Tesselyn.desktop");
  // With neither variable there is no folder to use: the path is nullopt, and an explicit switch
  // fails.
  env.set("HOME", std::nullopt).set("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(autostart_entry_path(), std::nullopt);
  start_at_login_first_run(id);  // skipped silently
  EXPECT_FALSE(set_start_at_login(id, true).ok());
  EXPECT_FALSE(start_at_login_enabled());
}

TEST_F(StartAtLogin, AppImageIsWhatStartsAtLogin) {
  // The space and the dollar sign both need quoting or escaping in an Exec line, so the name must
  // survive writing and parsing unchanged.
  const std::string appimage = (root.path() / "T $x.AppImage").string();
  std::ofstream(appimage) << "bundle";
  env.set("APPIMAGE", appimage);
  auto on = set_start_at_login(id, true);
  ASSERT_TRUE(on.ok()) << on.error();
  ASSERT_TRUE(*on);
  EXPECT_EQ(desktop_exec_program(*desktop_entry_exec(slurp(entry()))), appimage);
}

}  // namespace
