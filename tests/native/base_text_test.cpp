// The shared basics that replaced system calls: Base64 and file-name patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base64.h"
#include "base/glob_match.h"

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

}  // namespace
}  // namespace tesselyn
