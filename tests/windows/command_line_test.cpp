/*
 * Checks the conversions between argument lists and Windows command lines in both directions, then
 * the step from wide arguments to a UTF-8 argv. Quoting and splitting are tested against fixed
 * texts and also against each other, so a change to one that the other does not follow shows up as
 * a broken round trip.
 */
#include "platform/windows/processes/command_line.h"

#include <gtest/gtest.h>

namespace tesselyn::platform::windows {
namespace {

TEST(CommandLine, QuotingIsTheInverseOfTheRuntimesSplit) {
  struct Case {
    std::wstring argument, quoted;
  };
  // Backslashes matter only before a quote. In x\"y the one backslash is doubled and another
  // escapes the quote, giving three; in "trail space\" the last is doubled so that the closing
  // quote still closes. The empty argument needs its pair of quotes or it would vanish from the
  // line.
  const std::vector<Case> cases = {
      {L"plain", L"plain"},
      {L"", L"\"\""},
      {L"two words", L"\"two words\""},
      {L"a\\b", L"a\\b"},                      // backslashes alone are literal
      {L"a\\b c", L"\"a\\b c\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"trail\\", L"trail\\"},                // no quotes needed, so nothing to escape
      {L"trail space\\", L"\"trail space\\\\\""},
      {L"x\\\"y", L"\"x\\\\\\\"y\""},
      {L"tab\t", L"\"tab\t\""},
      {L"new\nline", L"\"new\nline\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_argument(c.argument), c.quoted);
    // A program name goes in front because the first token is split by different rules from the
    // arguments.
    const auto split = split_command_line(L"\"C:\\p.exe\" " + quote_argument(c.argument));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1], c.argument);
  }
}

TEST(CommandLine, SplitFollowsTheRuntime) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> arguments;
  };
  // Three backslashes and a quote give one backslash and a literal quote; two and a quote give one
  // backslash, and the quote opens a quoted part. Inside quotes, a doubled quote stands for one.
  const std::vector<Case> cases = {
      {L"\"C:\\Program Files\\t.exe\" a b", {L"C:\\Program Files\\t.exe", L"a", L"b"}},
      {L"C:\\t.exe   a\t\tb  ", {L"C:\\t.exe", L"a", L"b"}},
      {L"t.exe \"a b\"c d", {L"t.exe", L"a bc", L"d"}},
      {L"t.exe a\\\\\\\"b", {L"t.exe", L"a\\\"b"}},
      {L"t.exe a\\\\\"b c\"", {L"t.exe", L"a\\b c"}},
      {L"t.exe \"a\"\"b\"", {L"t.exe", L"a\"b"}},
      {L"t.exe \"\"", {L"t.exe", L""}},
      {L"\"C:\\a\\\" b", {L"C:\\a\\", L"b"}},  // the program name knows no escapes
      {L"t.exe", {L"t.exe"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_command_line(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
}

TEST(CommandLine, ProgramAndArgumentsTogether) {
  const std::vector<std::wstring> arguments = {L"query", L"HKCU\\Software\\x y\\", L"/v", L""};
  const auto line = command_line(L"C:\\Windows\\system32\\reg.exe", arguments);
  // The program is quoted even without a space in its path, while query and /v stay bare.
  EXPECT_EQ(line, L"\"C:\\Windows\\system32\\reg.exe\" query \"HKCU\\Software\\x y\\\\\" /v \"\"");
  auto split = split_command_line(line);
  ASSERT_EQ(split.size(), 5u);
  EXPECT_EQ(split[0], L"C:\\Windows\\system32\\reg.exe");
  split.erase(split.begin());
  EXPECT_EQ(split, arguments);
}

TEST(CommandLine, WideArgumentsBecomeUtf8WithANarrowArgv) {
  // The lone surrogate 0xD800 has no UTF-8 form and becomes U+FFFD, the bytes ef bf bd.
  const wchar_t* wide[] = {L"C:\\Programme\\Tesselyn\\tesselyn.exe", L"--hidden", L"", L"Zo\u00eb \u65e5\u672c",
                           L"\U0001F600", L"bad \xD800 half"};
  auto arguments = utf8_arguments(6, wide);
  const std::vector<std::string> expected = {"C:\\Programme\\Tesselyn\\tesselyn.exe", "--hidden", "",
                                             "Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80",
                                             "bad \xef\xbf\xbd half"};
  EXPECT_EQ(arguments.texts, expected);
  // Six arguments plus the terminating null that argv users expect.
  ASSERT_EQ(arguments.argv.size(), 7u);
  EXPECT_EQ(arguments.argv.back(), nullptr);
  // The result is returned by moving it: the pointers stay valid.
  auto moved = std::move(arguments);
  // Moving a vector hands over its element array, so even short texts stored inside their string
  // objects keep their addresses.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(std::string(moved.argv[i]), expected[i]) << i;
}

}  // namespace
}  // namespace tesselyn::platform::windows
