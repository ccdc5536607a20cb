// Scope checks on this system: short (8.3) names are followed to the long names the file system
// stores, so a spelling of a path outside the scope never passes as one inside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app_object.h"
#include "platform/plugins/fs.h"
#include "platform/plugins/path_scope.h"
#include "platform/windows/system/wide_text.h"
#include "test_support.h"

namespace tesselyn::platform::windows {
namespace {

using platform::normal_absolute_path;

// The short spelling the file system gives an existing path.
std::string short_spelling(const std::filesystem::path& path) {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH * 2);
  EXPECT_GT(length, 0u) << error_text(GetLastError());
  return to_utf8(std::wstring_view(buffer, length));
}

std::string last_name(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

class WindowsScopePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(temp.path() / L"Granted Folder Name");
    std::filesystem::create_directories(temp.path() / L"Granted Folder Name Too");
    std::ofstream(temp.path() / L"Granted Folder Name" / L"notes file.txt") << "notes";
    std::ofstream(temp.path() / L"Granted Folder Name" / L"keep~1.txt") << "kept";
    const auto base = normal_absolute_path(temp.utf8());
    ASSERT_TRUE(base);
    granted = *base + "\\Granted Folder Name";
    inside_short = short_spelling(temp.path() / L"Granted Folder Name");
    outside_short = short_spelling(temp.path() / L"Granted Folder Name Too");
    // The file system did make short names, or this test would check nothing.
    ASSERT_NE(last_name(inside_short).find('~'), std::string::npos) << inside_short;
    ASSERT_NE(last_name(inside_short), last_name(outside_short));
  }

  test::TempFolder temp;
  std::string granted, inside_short, outside_short;
};

TEST_F(WindowsScopePaths, ThisSystemAsksItsFileSystemForLongNames) {
  EXPECT_EQ(platform::system_path_style(), platform::PathStyle::windows);
  EXPECT_EQ(platform::long_path_name(inside_short), std::optional<std::string>(granted));
  EXPECT_EQ(normal_absolute_path(inside_short + "\\notes file.txt"), std::optional<std::string>(granted + "\\notes file.txt"));
  // A new file in a folder named short: the folder is what must exist.
  EXPECT_EQ(normal_absolute_path(inside_short + "/sub/../new.txt"), std::optional<std::string>(granted + "\\new.txt"));
  // A long name that holds "~1" is its own long name.
  EXPECT_EQ(normal_absolute_path(granted + "\\keep~1.txt"), std::optional<std::string>(granted + "\\keep~1.txt"));
  // Nothing exists there to stand for.
  EXPECT_FALSE(normal_absolute_path(granted + "\\MISSIN~1\\a.txt"));
  EXPECT_FALSE(platform::long_path_name(granted + "\\MISSIN~1"));
  // Nor is a drive that is no local disk asked.
  const DWORD drives = GetLogicalDrives();
  char absent = 'Z';
  while (absent > 'D' && (drives & (1u << (absent - 'A')))) --absent;
  EXPECT_FALSE(platform::long_path_name(std::string(1, absent) + ":\\PROGRA~1"));
  EXPECT_FALSE(platform::long_path_name("\\\\server\\share\\PROGRA~1"));
}

TEST_F(WindowsScopePaths, AScopeMatchesShortSpellingsOfWhatItHoldsOnly) {
  const platform::Json allow = platform::Json::array({platform::Json{{"path", granted + "\\**"}}});
  const platform::PathVariables none;
  const std::pair<std::string, bool> table[] = {
      {granted + "\\notes file.txt", true},
      {inside_short + "\\notes file.txt", true},
      {inside_short + "\\NOTES FILE.TXT", true},
      {short_spelling(temp.path() / L"Granted Folder Name" / L"notes file.txt"), true},
      {inside_short, true},
      {outside_short, false},
      {outside_short + "\\notes file.txt", false},
      {inside_short + "\\..\\" + last_name(outside_short), false},
      {inside_short + "\\notes file.txt:stream", false},
      {inside_short + "\\nul", false},
      {granted + "\\MISSIN~1", false},
  };
  for (const auto& [path, allowed] : table) EXPECT_EQ(platform::path_in_scope(path, allow, none), allowed) << path;
}

// A file chosen in a dialog may be named again in any spelling of it, and in no other path.
TEST(WindowsFileScope, AChosenFileIsGrantedUnderEverySpellingOfItsPathOnly) {
  static platform::App app;
  platform::manage_file_scope(app);
  platform::grant_file_path(app, "C:\\Users\\Ann\\Docs\\report.txt", platform::FileAccess::read);
  const std::pair<const char*, bool> table[] = {
      {"C:\\Users\\Ann\\Docs\\report.txt", true},
      {"c:/users/ann/docs/REPORT.TXT", true},
      {"C:\\Users\\Ann\\Other\\..\\Docs\\report.txt", true},
      {"\\\\?\\C:\\Users\\Ann\\Docs\\report.txt", true},
      {"C:\\Users\\Ann\\Docs\\report.txt::$DATA", false},
      {"C:\\Users\\Ann\\Docs\\report.txt:hidden", false},
      {"C:\\Users\\Ann\\Docs\\report.txt.", false},
      {"C:\\Users\\Ann\\Docs\\report.txt ", false},
      {"C:\\Users\\Ann\\Docs\\other.txt", false},
      {"C:\\Users\\Ann\\Docs", false},
      {"D:\\Users\\Ann\\Docs\\report.txt", false},
      {"\\\\localhost\\C$\\Users\\Ann\\Docs\\report.txt", false},
      {"Docs\\report.txt", false},
  };
  for (auto [path, granted] : table)
    EXPECT_EQ(platform::file_path_granted(app, path, platform::FileAccess::read), granted) << path;
  EXPECT_FALSE(platform::file_path_granted(app, "c:/users/ann/docs/report.txt", platform::FileAccess::write));
}

}  // namespace
}  // namespace tesselyn::platform::windows
