/*
 * Checks where the program finds the user's profile folder, the system's base folders and its own
 * program file. The profile folder follows the USERPROFILE variable, which is read anew on each
 * call, so a test can set it and ask again. The base folders come back as UTF-8 text, while the
 * profile and program paths are native ones, so the tests convert before comparing. A guard object
 * restores the variable, which the whole process shares.
 */
#include "platform/backend/folders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/backend/environment.h"
#include "platform/backend/files.h"
#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform {
namespace {

// Sets USERPROFILE for one test and puts the old value back.
class ProfileVariable {
 public:
  // Only remembers the current value; the variable stays as it is until set is called.
  ProfileVariable() : old_(environment_variable("USERPROFILE")) {}
  ~ProfileVariable() { set(old_); }
  void set(const std::optional<std::string>& value) {
    // Without a value the variable is deleted, which is a different case from setting it to an
    // empty string.
    SetEnvironmentVariableW(L"USERPROFILE", value ? tesselyn::platform::windows::to_wide(*value)->c_str() : nullptr);
  }

 private:
  std::optional<std::string> old_;
};

TEST(Folders, ProfileFolderIsUserprofileWhenItIsAnAbsolutePath) {
  ProfileVariable variable;
  struct Case {
    std::optional<std::string> value;
    std::optional<std::wstring> folder;
  };
  // An accepted value is also tidied: "C:/users/mixed\slashes/" gets backslashes throughout and
  // loses its last slash, and a "\\?\" prefix is taken off. Relative, drive-relative and device
  // paths give no folder, just like an unset or empty variable.
  const std::vector<Case> cases = {
      {"C:\\users\\Zoë 日本", L"C:\\users\\Zo\u00eb \u65e5\u672c"},
      {"C:/users/mixed\\slashes/", L"C:\\users\\mixed\\slashes"},
      {"\\\\?\\C:\\users\\long", L"C:\\users\\long"},
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"users\\relative", std::nullopt},
      {"C:users", std::nullopt},
      {"\\\\.\\C:", std::nullopt},
      {"C:\\users\\NUL", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    variable.set(c.value);
    const auto folder = profile_folder();
    ASSERT_EQ(folder.has_value(), c.folder.has_value());
    if (folder) {
      // Compares the native text, because comparing two paths would treat "/" and "\" as the same
      // separator and miss an untidied one.
      EXPECT_EQ(folder->native(), *c.folder);
    }
  }
}

TEST(Folders, FilesUnderANonAsciiProfileFolder) {
  tesselyn::platform::windows::test::TempFolder temp(L"-Zo\u00eb \u65e5\u672c");
  // Declared after the temporary folder and therefore destroyed before it, so USERPROFILE is
  // restored before the folder goes.
  ProfileVariable variable;
  variable.set(temp.utf8());
  const auto profile = profile_folder();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->native(), temp.path().native());

  // What the crash record and the control token do with it.
  const auto folder = *profile / L".tesselyn";
  std::filesystem::create_directories(folder);
  const auto record = folder / L"window-crash.txt";
  EXPECT_TRUE(write_new_private_file(record, "window panicked: first"));
  EXPECT_FALSE(write_new_private_file(record, "window panicked: second"));  // the first is kept
  EXPECT_EQ(read_regular_file(tesselyn::platform::windows::to_utf8(record.native())), "window panicked: first");
  EXPECT_EQ(read_regular_file(tesselyn::platform::windows::to_utf8(folder.native())), std::nullopt);  // a folder
  // A missing file gives the same answer as the folder above: nullopt, with no error to tell them
  // apart.
  EXPECT_EQ(read_regular_file(tesselyn::platform::windows::to_utf8((folder / L"control-token").native())), std::nullopt);
}

TEST(Folders, BaseFoldersFromTheSystem) {
  const auto f = system_base_folders("dev.tesselyn.desktop");
  EXPECT_EQ(f.identifier, "dev.tesselyn.desktop");
  const auto config = user_config_folder();
  ASSERT_TRUE(config);
  // The base folder is given as the system has it, without the identifier added to it.
  EXPECT_EQ(f.config, tesselyn::platform::windows::to_utf8(config->native()));
  EXPECT_EQ(f.data, f.config);
  // These two have no counterpart here and are left empty, so code that uses them has to allow for
  // that.
  EXPECT_TRUE(f.runtime.empty());
  EXPECT_TRUE(f.executable.empty());
  for (const std::string* folder : {&f.home, &f.config, &f.cache, &f.temp, &f.document, &f.desktop, &f.download}) {
    // Has to be an ASSERT: on an empty string substr(1, 2) would throw and back() would be
    // undefined.
    ASSERT_FALSE(folder->empty());
    // For a path such as C:\Users the second and third characters are ":\", which rules out
    // relative and network paths.
    EXPECT_EQ(folder->substr(1, 2), ":\\") << *folder;
    // With no backslash at the end, a caller can add one and a name without doubling it.
    EXPECT_NE(folder->back(), '\\') << *folder;
  }
  EXPECT_NE(f.cache, f.config);  // local, not roaming
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::is_directory(*tesselyn::platform::windows::to_wide(f.temp), ec));

  const auto program = program_file();
  ASSERT_TRUE(program);
  // Ties the test to the name of its own executable; renaming that needs a change here.
  EXPECT_EQ(program->filename().native(), L"windows_tests.exe");
  EXPECT_EQ(f.resource, tesselyn::platform::windows::to_utf8(program->parent_path().native()));
  EXPECT_EQ(resource_folder(), f.resource);
}

}  // namespace
}  // namespace tesselyn::platform
