#include "platform/windows/system_path.h"

#include <gtest/gtest.h>

namespace tesselyn::windows {
namespace {

TEST(SystemPath, NormalisesWhatKeepsItsMeaning) {
  struct Case {
    const char* input;
    const wchar_t* path;
  };
  const std::vector<Case> cases = {
      {"C:\\Users\\a", L"C:\\Users\\a"},
      {"c:/Users//a/", L"C:\\Users\\a"},
      {"C:\\Users\\.\\a\\b\\..", L"C:\\Users\\a"},
      {"C:\\", L"C:\\"},
      {"C:/", L"C:\\"},
      {"\\\\?\\C:\\Users\\a", L"C:\\Users\\a"},
      {"\\\\?\\UNC\\server\\share\\f", L"\\\\server\\share\\f"},
      {"\\\\server\\share\\dir\\f.txt", L"\\\\server\\share\\dir\\f.txt"},
      {"//server/share", L"\\\\server\\share"},
      {"C:\\Users\\Zoë\\日本", L"C:\\Users\\Zo\u00eb\\\u65e5\u672c"},
      {"C:\\a\\file.tar.gz", L"C:\\a\\file.tar.gz"},
      {"C:\\a\\nullable", L"C:\\a\\nullable"},
      {"C:\\a\\COM10", L"C:\\a\\COM10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto path = system_path(std::string_view(c.input));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, c.path);
  }
}

TEST(SystemPath, RefusesWhatTheSystemWouldReadDifferently) {
  const std::vector<std::string> refused = {
      "",
      "relative\\a",
      ".\\a",
      "C:x",
      "C:",
      "C:..\\x",
      "\\Users\\a",
      "\\\\.\\C:",
      "\\\\.\\pipe\\name",
      "\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\a",
      "\\\\?\\GLOBALROOT\\Device\\x",
      "\\??\\C:\\a",
      "\\\\server",
      "\\\\\\server\\share",
      "C:\\a\\NUL",
      "C:\\a\\nul.txt",
      "C:\\CON\\a",
      "C:\\a\\COM1",
      "C:\\a\\lpt9.log",
      "C:\\a\\COM\u00b9",
      "C:\\a\\CONOUT$",
      "C:\\a\\file.txt:stream",
      "C:\\a\\file.txt::$DATA",
      "C:\\a\\name.",
      "C:\\a\\name ",
      "C:\\a\\dir.\\b",
      "C:\\a\\b?c",
      "C:\\a\\b*",
      "C:\\a\\b|c",
      "C:\\..",
      "C:\\a\\..\\..\\b",
      std::string("C:\\a\0b", 6),
      "C:\\a\\\xff",
  };
  for (const auto& input : refused) {
    SCOPED_TRACE(input);
    EXPECT_EQ(system_path(std::string_view(input)), std::nullopt);
  }
}

}  // namespace
}  // namespace tesselyn::windows
