// The shared basics that replaced system calls: Base64 and file-name patterns; shortened text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base64.h"
#include "base/glob_match.h"
#include "base/utf8_text.h"

namespace tesselyn {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
      {std::string("\0\x10\x83", 3), "ABCD"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded) << encoded;
    EXPECT_EQ(base64_decode(encoded), bytes_of(plain)) << encoded;
  }
}

TEST(Base64, RefusesWhatIsNotStrictBase64) {
  for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9v\n", "Zm-v", "Zm_v", "Zm9v====", "Z=g="})
    EXPECT_FALSE(base64_decode(bad)) << bad;
}

TEST(Base64, RefusesPaddingThatHidesNonZeroBits) {
  struct Case {
    const char* text;
    bool read;
  };
  const Case cases[] = {
      {"Zmw=", true},  {"Zmx=", false}, {"Zmz=", false}, {"Zm/=", false},  // one "=": two bits dropped
      {"Zg==", true},  {"Zh==", false}, {"Zo==", false}, {"Z/==", false},  // two "=": four bits dropped
      {"AA==", true},  {"AB==", false}, {"AAA=", true},  {"AAB=", false}, {"Zm9vYmx=", false},
  };
  for (const auto& c : cases) {
    const auto decoded = base64_decode(c.text);
    EXPECT_EQ(decoded.has_value(), c.read) << c.text;
    // What is read comes back as the same text.
    if (decoded) EXPECT_EQ(base64_encode(*decoded), c.text);
  }
}

TEST(GlobMatch, FollowsShellPatternsForOneName) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"notes.txt", "notes.txt", true},
      {"notes.txt", "notes.txt2", false},
      {"*.txt", "notes.txt", true},
      {"*.txt", "notes.md", false},
      {"*", "", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"?", "é", true},  // one character, two bytes
      {"??", "é", false},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[!abc]x", "dx", true},
      {"[^abc]x", "ax", false},
      {"[a-c]", "b", true},
      {"[a-c]", "d", false},
      {"[]]", "]", true},
      {"[a-]", "-", true},
      {"[", "[", true},
      {"\\*", "*", true},
      {"\\*", "x", false},
      // A leading dot is matched only by a dot of the pattern.
      {"*", ".tesselyn", false},
      {"?tesselyn", ".tesselyn", false},
      {"[.]tesselyn", ".tesselyn", false},
      {".*", ".tesselyn", true},
      {"a*", "a.b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(glob_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(GlobMatch, FindsTheRightSplitBetweenSeveralStars) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*a", "aaa", true},
      {"*ab", "aab", true},
      {"*ab", "aba", false},
      {"a*ab", "aab", true},  // the star takes nothing
      {"a*ab", "ab", false},
      {"*a*b*c*", "xxaxxbxxcxx", true},
      {"*a*b*c*", "xxcxxbxxaxx", false},
      {"**x", "abx", true},
      {"*?", "", false},
      {"*?", "é", true},
      {"*??", "é", false},
      {"*[0-9]", "build12", true},
      {"*[0-9].log", "build1x.log", false},
      {"*\\*", "a*", true},
      {"*\\*", "a", false},
      {"*.tar.gz", "a.tar.gz.tar.gz", true},
      {"*.tar.gz", "a.tar.gz.tar", false},
      {"*[", "a[", true},
      {"*é?", "aéé", true},
      {".*.*", ".a.b", true},
      {"*.*", ".a.b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(glob_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// Every split of the name between the stars, tried one by one: slow, but plainly right, for
// patterns of letters, "?" and "*".
bool matches_by_every_split(std::string_view pattern, std::string_view name, bool at_start = true) {
  if (pattern.empty()) return name.empty();
  const bool hidden = at_start && name.starts_with('.');
  if (pattern[0] == '*') {
    if (hidden) return false;
    for (std::size_t k = 0; k <= name.size(); ++k)
      if (matches_by_every_split(pattern.substr(1), name.substr(k), false)) return true;
    return false;
  }
  if (name.empty() || (pattern[0] == '?' ? hidden : pattern[0] != name[0])) return false;
  return matches_by_every_split(pattern.substr(1), name.substr(1), false);
}

TEST(GlobMatch, AgreesWithTryingEverySplit) {
  // Every pattern of up to five items over "a", "b", ".", "?", "*" against every name of up to
  // four characters over "a", "b", ".".
  std::vector<std::string> patterns{""}, names{""};
  for (std::size_t grown = 0; grown < patterns.size(); ++grown)
    if (patterns[grown].size() < 5)
      for (char c : std::string("ab.?*")) patterns.push_back(patterns[grown] + c);
  for (std::size_t grown = 0; grown < names.size(); ++grown)
    if (names[grown].size() < 4)
      for (char c : std::string("ab.")) names.push_back(names[grown] + c);
  int disagreements = 0;
  for (const auto& pattern : patterns)
    for (const auto& name : names)
      if (glob_match(pattern, name) != matches_by_every_split(pattern, name) && ++disagreements < 10)
        ADD_FAILURE() << "\"" << pattern << "\" against \"" << name << "\"";
  EXPECT_EQ(disagreements, 0);
}

TEST(GlobMatch, AnswersPatternsWithManyStars) {
  // Many stars against a name that almost matches: each star could take any part of it.
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "a*";
  const std::string name(200, 'a');
  EXPECT_FALSE(glob_match(pattern + "b", name));
  EXPECT_TRUE(glob_match(pattern + "b", name + "b"));
  EXPECT_FALSE(glob_match(pattern, std::string(39, 'a')));
  EXPECT_TRUE(glob_match(pattern, std::string(40, 'a')));
}

TEST(ShortenedText, CutsBetweenCharactersAndMarksTheCut) {
  struct Case {
    std::string text;
    std::size_t max_chars;
    std::string shown;
  };
  const Case cases[] = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "ab\u2026"},
      {"\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9"},  // three characters, six bytes
      {"\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u2026"},
      {"a\U0001F600\U0001F600b", 3, "a\U0001F600\u2026"},  // four-byte characters stay whole
      {"\U0001F600\U0001F600", 1, "\u2026"},
      {"ab", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shortened(c.text, c.max_chars), c.shown) << c.text << " " << c.max_chars;
}

}  // namespace
}  // namespace tesselyn
