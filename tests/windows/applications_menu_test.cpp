// The applications-menu entry on Windows: never an AppImage, so nothing to add and nothing found;
// turning it off removes an entry and its icons from the data folder, keeps everything else, and
// always answers that it is removed.
#include "platform/backend/applications_menu.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>

#include "test_support.h"

namespace tesselyn {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope of the test, then puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t old[32768];
    const DWORD length = GetEnvironmentVariableW(name, old, 32768);
    if (length > 0 && length < 32768) old_ = old;
    SetEnvironmentVariableW(name, value);
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(WindowsApplicationsMenu, NeverAnAppImageSoNothingIsAddedOrFound) {
  EXPECT_FALSE(installed_as_appimage());
  EXPECT_FALSE(appimage_in_applications_menu());
  const auto on = set_appimage_in_applications_menu(true);
  EXPECT_FALSE(on.ok());
  EXPECT_EQ(on.error(), "this build is not an AppImage");
}

TEST(WindowsApplicationsMenu, TurningItOffRemovesTheEntryAndItsIconsAndSaysSo) {
  platform::windows::test::TempFolder temp;
  struct Case {
    const char* what;
    const wchar_t* xdg;   // XDG_DATA_HOME, relative to the temporary folder; null: not set
    fs::path data;        // where the entry is looked for
  } cases[] = {
      {"the XDG data folder", L"xdg", temp.path() / "xdg"},
      {"the profile's .local\\share", nullptr, temp.path() / "profile" / ".local" / "share"},
      {"a relative XDG folder counts as none", L"relative", temp.path() / "profile" / ".local" / "share"},
  };
  for (const auto& c : cases) {
    const fs::path entry = c.data / "applications" / "Tesselyn.desktop";
    const fs::path icons = c.data / "icons" / "hicolor";
    touch(entry);
    touch(icons / "128x128" / "apps" / "tesselyn-desktop.png");
    touch(icons / "32x32" / "apps" / "tesselyn-desktop.png");
    touch(icons / "32x32" / "apps" / "someone-else.png");
    touch(c.data / "applications" / "Other.desktop");
    touch(icons / "a-file-not-a-folder");

    const std::wstring xdg = c.xdg ? (std::wstring(c.xdg) == L"relative" ? L"relative" : (temp.path() / c.xdg).native())
                                   : L"";
    ScopedVariable data_folder(L"XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
    ScopedVariable profile(L"USERPROFILE", (temp.path() / "profile").c_str());
    const auto off = set_appimage_in_applications_menu(false);
    ASSERT_TRUE(off.ok()) << c.what << ": " << off.error();
    EXPECT_EQ(*off, "removed from the applications menu") << c.what;
    EXPECT_FALSE(fs::exists(entry)) << c.what;
    EXPECT_FALSE(fs::exists(icons / "128x128" / "apps" / "tesselyn-desktop.png")) << c.what;
    EXPECT_FALSE(fs::exists(icons / "32x32" / "apps" / "tesselyn-desktop.png")) << c.what;
    EXPECT_TRUE(fs::exists(icons / "32x32" / "apps" / "someone-else.png")) << c.what;
    EXPECT_TRUE(fs::exists(c.data / "applications" / "Other.desktop")) << c.what;
    EXPECT_TRUE(fs::is_directory(icons / "128x128" / "apps")) << "folders stay: " << c.what;

    // Nothing left to remove is no failure either.
    EXPECT_TRUE(set_appimage_in_applications_menu(false).ok()) << c.what;
    fs::remove_all(c.data);
  }
  // No data folder at all.
  ScopedVariable data_folder(L"XDG_DATA_HOME", nullptr);
  ScopedVariable profile(L"USERPROFILE", nullptr);
  const auto off = set_appimage_in_applications_menu(false);
  ASSERT_TRUE(off.ok()) << off.error();
  EXPECT_EQ(*off, "removed from the applications menu");
}

}  // namespace
}  // namespace tesselyn
