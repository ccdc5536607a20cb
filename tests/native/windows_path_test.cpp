// Windows path text, checked on every system: the rules are plain text, so Linux holds them to
// the same table as Windows does.
#include "base/windows_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesselyn {
namespace {

// Holds three text functions to tables of inputs and expected results. The first two tests split
// normal_windows_path between paths that must come back in one normal spelling and paths that must
// yield nothing. The other two cover which single names count as reserved and how long the root of
// a normal path is. The tests share no state, and the loops name the input that failed, so a new
// case is one more row.
TEST(WindowsPathText, NormalisesWhatKeepsItsMeaning) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\Users\\a", "C:\\Users\\a"},
      {"c:/Users//a/", "C:\\Users\\a"},
      {"C:\\Users/a\\b", "C:\\Users\\a\\b"},
      {"C:\\Users\\.\\a\\b\\..", "C:\\Users\\a"},
      {"C:\\", "C:\\"},
      {"C:/", "C:\\"},
      {"\\\\?\\C:\\Users\\a", "C:\\Users\\a"},
      {"\\\\?\\UNC\\server\\share\\f", "\\\\server\\share\\f"},
      {"\\\\server\\share\\dir\\f.txt", "\\\\server\\share\\dir\\f.txt"},
      {"//server/share", "\\\\server\\share"},
      {"\\\\server\\share\\a\\..", "\\\\server\\share"},
      {"C:\\Users\\Zo\u00eb\\\u65e5\u672c", "C:\\Users\\Zo\u00eb\\\u65e5\u672c"},
      {"C:\\a\\file.tar.gz", "C:\\a\\file.tar.gz"},
      {"C:\\a\\nullable", "C:\\a\\nullable"},
      {"C:\\a\\COM10", "C:\\a\\COM10"},
      {"C:\\a\\.hidden", "C:\\a\\.hidden"},
      {"C:\\a\\PROGRA~1", "C:\\a\\PROGRA~1"},  // text only: what it stands for is the scopes' question
  };
  for (const auto& [input, normal] : cases) EXPECT_EQ(normal_windows_path(input).value_or("<none>"), normal) << input;
}

TEST(WindowsPathText, RefusesWhatTheSystemWouldReadDifferently) {
  // The row with a NUL inside gives its length, 6, because a plain literal would end at the NUL
  // and test C:\a instead. The last two rows are not valid UTF-8: a lone FF byte and an overlong
  // form of "/".
  const std::vector<std::string> refused = {
      "",
      "relative\\a",
      ".\\a",
      "C:x",
      "C:",
      "C:..\\x",
      "\\Users\\a",
      "/Users/a",
      "\\\\.\\C:",
      "\\\\.\\pipe\\name",
      "//./pipe/name",
      "\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\a",
      "\\\\?\\GLOBALROOT\\Device\\x",
      "\\\\?\\c:relative",
      "\\??\\C:\\a",
      "\\\\server",
      "\\\\server\\",
      "\\\\\\server\\share",
      "\\\\server\\NUL\\a",
      "C:\\a\\NUL",
      "C:\\a\\nul.txt",
      "C:\\a\\Nul .txt",
      "C:\\CON\\a",
      "C:\\a\\COM1",
      "C:\\a\\com1.log",
      "C:\\a\\lpt9.log",
      "C:\\a\\COM\u00b9",
      "C:\\a\\LPT\u00b3.txt",
      "C:\\a\\CONOUT$",
      "C:\\a\\AUX",
      "C:\\a\\prn",
      "C:\\a\\file.txt:stream",
      "C:\\a\\file.txt::$DATA",
      "C:\\a\\dir:stream\\b",
      "C:\\a\\name.",
      "C:\\a\\name ",
      "C:\\a\\name. .",
      "C:\\a\\dir.\\b",
      "C:\\a\\dir \\b",
      "C:\\a\\b?c",
      "C:\\a\\b*",
      "C:\\a\\b|c",
      "C:\\a\\b<c",
      "C:\\a\\b\"c",
      "C:\\a\\b\tc",
      "C:\\..",
      "C:\\a\\..\\..\\b",
      std::string("C:\\a\0b", 6),
      "C:\\a\\\xff",
      "C:\\a\\\xc0\xaf",
  };
  // Compares with nullopt, so an empty string returned for a bad path would fail too.
  for (const auto& input : refused) EXPECT_EQ(normal_windows_path(input), std::nullopt) << input;
}

TEST(WindowsPathText, ReservedNamesInAnyCaseAndWithAnyExtension) {
  // Only the part before the first dot decides, so nul.tar.gz is reserved and a.nul is not. One
  // digit must follow COM or LPT, a superscript one included: COM0 and COM² are reserved, COM and
  // COM10 are not.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"CON", true},      {"con", true},       {"Con.txt", true},  {"nul.tar.gz", true}, {"COM0", true},
      {"lpt5", true},     {"CONIN$", true},    {"conout$.x", true}, {"NUL  ", true},     {"COM\u00b2", true},
      {"CONSOLE", false}, {"nul_", false},     {"COM", false},     {"COM10", false},     {"LPTX", false},
      {"COM\u00b4", false}, {"xnul", false}, {"a.nul", false},
  };
  for (const auto& [name, reserved] : cases) EXPECT_EQ(is_reserved_windows_name(name), reserved) << name;
}

TEST(WindowsPathText, RootLength) {
  EXPECT_EQ(windows_root_length("C:\\"), 2u);
  EXPECT_EQ(windows_root_length("C:\\a\\b"), 2u);
  // Two backslashes, server (6), one backslash and share (5) make 14; as with C:, the separator
  // after the root is not counted.
  EXPECT_EQ(windows_root_length("\\\\server\\share"), 14u);
  EXPECT_EQ(windows_root_length("\\\\server\\share\\a"), 14u);
}

}  // namespace
}  // namespace tesselyn
