// The gate in the system's UTF-16: the text rules themselves are held to their table on both
// systems (tests/native/windows_path_test.cpp).
#include "platform/windows/system/system_path.h"

#include <gtest/gtest.h>

namespace tesselyn::platform::windows {
namespace {

TEST(SystemPath, AnswersTheNormalPathInUtf16) {
  EXPECT_EQ(system_path(std::string_view("c:/Users//Zo\u00eb/\u65e5\u672c/./x/..")),
            std::optional<std::wstring>(L"C:\\Users\\Zo\u00eb\\\u65e5\u672c"));
  EXPECT_EQ(system_path(std::wstring_view(L"\\\\?\\UNC\\server\\share\\f")),
            std::optional<std::wstring>(L"\\\\server\\share\\f"));
  EXPECT_EQ(system_path(std::filesystem::path(L"C:\\a\\..\\b")), std::optional<std::wstring>(L"C:\\b"));
  // A surrogate pair is one character, kept as it is.
  EXPECT_EQ(system_path(std::wstring_view(L"C:\\a\\\U0001F600")), std::optional<std::wstring>(L"C:\\a\\\U0001F600"));
}

TEST(SystemPath, RefusesWhatTheRulesRefuseAndTextThatIsNotText) {
  EXPECT_EQ(system_path(std::string_view("C:\\a\\nul.txt")), std::nullopt);
  EXPECT_EQ(system_path(std::wstring_view(L"C:x")), std::nullopt);
  EXPECT_EQ(system_path(std::string_view("C:\\a\\\xff")), std::nullopt);
  // An unpaired surrogate would come back as U+FFFD, the name of another file.
  const wchar_t lone[] = {L'C', L':', L'\\', static_cast<wchar_t>(0xD800), L'a', 0};
  EXPECT_EQ(system_path(std::wstring_view(lone)), std::nullopt);
  EXPECT_EQ(system_path(std::wstring_view(L"C:\\a\\\uFFFD")), std::optional<std::wstring>(L"C:\\a\\\uFFFD"));
}

}  // namespace
}  // namespace tesselyn::platform::windows
