/*
 * Checks how the control token is read from `.tesselyn/control-token` under HOME, and the UTF-8
 * and trimming helpers on their own. Each token test builds a throw-away folder, points HOME at it
 * for one scope and then calls read_control_token, which takes no argument. Missing, empty,
 * malformed or non-regular files must all give nullopt, so a caller sees one kind of absence.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "agent/daemon_link.h"
#include "agent_test_support.h"
#include "base/utf8_text.h"

namespace tesselyn::agent {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

struct TokenCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no file at all
  std::optional<std::string> expected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, ReadsTheTrimmedToken) {
  TempDir home;
  // With no file given, the `.tesselyn` folder isn't created either.
  if (GetParam().file) write_file(home / ".tesselyn/control-token", *GetParam().file);
  ScopedEnv env("HOME", home.path().string());
  EXPECT_EQ(read_control_token(), GetParam().expected);
}

// Trimming comes from both ends only, and what is left must be valid UTF-8 without a line break.
// So "\t abc123\r\n" gives "abc123", while "tok\r\nX-Injected: 1" is refused as a whole rather
// than cut at the break.
INSTANTIATE_TEST_SUITE_P(
    Files, TokenTable,
    ::testing::Values(
        TokenCase{"plain", std::string("abc123"), std::string("abc123")},
        TokenCase{"trailing_line_feed", std::string("abc123\n"), std::string("abc123")},
        TokenCase{"crlf_and_tabs", std::string("\t abc123\r\n"), std::string("abc123")},
        TokenCase{"unicode_white_space", std::string("\xc2\xa0\xe3\x80\x80tok\xe2\x80\xa8\xc2\x85 "), std::string("tok")},
        TokenCase{"inner_space_kept", std::string(" a b \n"), std::string("a b")},
        TokenCase{"quotation_mark_kept", std::string("a\"b\\c"), std::string("a\"b\\c")},
        TokenCase{"empty", std::string(""), std::nullopt},
        TokenCase{"only_white_space", std::string("  \n\n\t "), std::nullopt},
        TokenCase{"not_utf8", std::string("tok\xff"), std::nullopt},
        TokenCase{"overlong_utf8", std::string("tok\xc0\xaf"), std::nullopt},
        TokenCase{"header_break_inside", std::string("tok\r\nX-Injected: 1"), std::nullopt},
        TokenCase{"missing_file", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlToken, NoHomeMeansNoToken) {
  TempDir cwd;
  // A decoy: if a missing or empty HOME were joined as an empty path, the relative name would find
  // this file.
  write_file(cwd / ".tesselyn/control-token", "from-the-current-folder");
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path());
  {
    ScopedEnv env("HOME", std::nullopt);
    EXPECT_EQ(read_control_token(), std::nullopt);
  }
  {
    ScopedEnv env("HOME", "");
    EXPECT_EQ(read_control_token(), std::nullopt);
  }
  // Leaves the folder before TempDir deletes it, and gives later tests their working directory
  // back.
  std::filesystem::current_path(here);
}

TEST(ControlToken, NoRegularFileMeansNoTokenAtOnce) {
  TempDir folder_home;
  std::filesystem::create_directories(folder_home / ".tesselyn/control-token");
  TempDir pipe_home;
  std::filesystem::create_directories(pipe_home / ".tesselyn");
  ASSERT_EQ(mkfifo((pipe_home / ".tesselyn/control-token").c_str(), 0600), 0);  // no writer: a read would block
  // Something exists at the token path in both homes, so an existence check alone would not be
  // enough.
  for (const TempDir* home : {&folder_home, &pipe_home}) {
    ScopedEnv env("HOME", home->path().string());
    EXPECT_EQ(read_control_token(), std::nullopt);
  }
}

TEST(Utf8Text, ValidityTable) {
  // The embedded NUL needs the explicit length 3, since a plain literal would end at "a".
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {std::string("a\0b", 3), true},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},
      {"\xf4\x8f\xbf\xbf", true},
      {"\xff", false},
      {"\xc0\x80", false},          // overlong NUL
      {"\xe0\x80\xaf", false},      // overlong slash
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe2\x82", false},          // cut short
      {"\x80", false},              // lone continuation
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(is_valid_utf8(bytes), valid) << ::testing::PrintToString(bytes);
}

TEST(Utf8Text, TrimsOnlyTheEnds) {
  EXPECT_EQ(trim_white_space(""), "");
  EXPECT_EQ(trim_white_space(" \t\n"), "");
  EXPECT_EQ(trim_white_space("1.0.0 "), "1.0.0");
  // The literals are split because a hex escape takes every hex digit after it: "\x83a" would be
  // read as one escape.
  EXPECT_EQ(trim_white_space("\xe2\x80\x83" "a \xc2\xa0 b" "\xe3\x80\x80"), "a \xc2\xa0 b");
  EXPECT_EQ(trim_white_space("\xe2\x80\x8b" "a"), "\xe2\x80\x8b" "a");  // zero-width space is not white space
}

}  // namespace
}  // namespace tesselyn::agent
