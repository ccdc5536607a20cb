/*
 * Checks which texts parse_version accepts and how compare_versions orders the parsed results, by
 * the sign of the number it returns.
 */
#include <gtest/gtest.h>

#include "platform/updater/version.h"

using tesselyn::updater::compare_versions;
using tesselyn::updater::parse_version;

TEST(UpdaterVersion, ParsesOrRefuses) {
  struct Case { const char* text; bool valid; };
  // A leading "v" is allowed, but there must be exactly three numbers without extra leading zeros,
  // and no part of a pre-release may be empty.
  for (auto c : std::initializer_list<Case>{{"1.2.3", true}, {"v1.2.3", true}, {"0.0.0", true},
                                            {"1.2.3-beta.1", true}, {"1.2.3+build.7", true},
                                            {"1.2", false}, {"1.2.3.4", false}, {"01.2.3", false},
                                            {"1.2.x", false}, {"", false}, {"1.2.3-", false},
                                            {"1.2.3-a..b", false}, {"-1.2.3", false}})
    EXPECT_EQ(parse_version(c.text).has_value(), c.valid) << c.text;
}

TEST(UpdaterVersion, OrdersBySemanticPrecedence) {
  // Each row: a < b.
  struct Case { const char* a; const char* b; };
  // Numbers compare by value, so 1.2.9 comes before 1.10.0 and beta.2 before beta.11, where
  // comparing text would reverse both. A numeric pre-release part ranks below a word.
  for (auto c : std::initializer_list<Case>{{"1.2.3", "1.2.4"}, {"1.2.9", "1.10.0"}, {"1.9.9", "2.0.0"},
                                            {"1.0.0-alpha", "1.0.0"}, {"1.0.0-alpha", "1.0.0-alpha.1"},
                                            {"1.0.0-alpha.1", "1.0.0-alpha.beta"}, {"1.0.0-beta.2", "1.0.0-beta.11"},
                                            {"1.0.0-rc.1", "1.0.0"}, {"v0.9.0", "0.10.0"}}) {
    auto a = parse_version(c.a), b = parse_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_LT(compare_versions(*a, *b), 0) << c.a << " < " << c.b;
    // The swapped call catches a comparison that answers "less" whatever the order.
    EXPECT_GT(compare_versions(*b, *a), 0) << c.b << " > " << c.a;
  }
  // Neither build metadata nor the leading "v" affects the order.
  EXPECT_EQ(compare_versions(*parse_version("1.2.3+x"), *parse_version("v1.2.3")), 0);
}
