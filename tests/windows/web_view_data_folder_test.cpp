// Where the web view keeps its profile: under local application data, in a folder named after the
// application's identifier, and nowhere else whatever the identifier holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/windows/web_view/web_view_data_folder.h"

namespace tesselyn::platform::windows {
namespace {

TEST(WebViewDataFolder, IsTheIdentifiersFolderInLocalAppDataOrNothing) {
  const struct {
    std::wstring_view base;
    std::string_view identifier;
    std::optional<std::wstring> folder;
  } cases[] = {
      {L"C:\\Users\\Zoë\\AppData\\Local", "ai.tesselyn.desktop", L"C:\\Users\\Zoë\\AppData\\Local\\ai.tesselyn.desktop"},
      {L"C:\\Users\\a\\AppData\\Local\\", "com.example_app-2", L"C:\\Users\\a\\AppData\\Local\\com.example_app-2"},
      {L"C:\\L", "", std::nullopt},
      {L"C:\\L", ".", std::nullopt},
      {L"C:\\L", "..", std::nullopt},
      {L"C:\\L", "..\\..\\Windows", std::nullopt},
      {L"C:\\L", "a/b", std::nullopt},
      {L"C:\\L", "C:evil", std::nullopt},
      {L"C:\\L", "app name", std::nullopt},
      {L"C:\\L", "zo\xC3\xAB", std::nullopt},
      {L"", "ai.tesselyn.desktop", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(web_view_data_folder_in(c.base, c.identifier), c.folder) << c.identifier;
}

TEST(WebViewDataFolder, ThisUsersFolderEndsInTheIdentifier) {
  const auto folder = web_view_data_folder("ai.tesselyn.desktop");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->ends_with(L"\\ai.tesselyn.desktop")) << std::string(folder->begin(), folder->end());
  EXPECT_GT(folder->size(), std::wstring(L"\\ai.tesselyn.desktop").size() + 3);  // a drive and a folder before it
}

}  // namespace
}  // namespace tesselyn::platform::windows
