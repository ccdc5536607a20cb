/*
 * Pins the two content security policies and the function that adds script hashes to one. The
 * fixed lengths catch an accidental edit to either text, and the development policy is turned back
 * into the release one by undoing its two known differences. The hash tests then check that only
 * the directive named exactly script-src grows.
 */
#include <gtest/gtest.h>

#include "config/csp.h"

using tesselyn::config::kContentSecurityPolicy;
using tesselyn::config::kDevContentSecurityPolicy;
using tesselyn::config::policy_with_script_hashes;

TEST(ContentSecurityPolicy, HasTheFixedLengths) {
  EXPECT_EQ(kContentSecurityPolicy.size(), 329u);
  EXPECT_EQ(kDevContentSecurityPolicy.size(), 387u);
}

// The two replacements take out 16 and 42 characters, which is the whole gap between the lengths:
// 387 - 58 = 329. A third difference between the policies would fail the final comparison.
TEST(ContentSecurityPolicy, DevelopmentPolicyDiffersOnlyInScriptAndConnectSources) {
  std::string dev(kDevContentSecurityPolicy);
  auto replace = [&](const std::string& from, const std::string& to) {
    auto at = dev.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    dev.replace(at, from.size(), to);
  };
  replace("script-src 'self' 'unsafe-inline';", "script-src 'self';");
  replace(" ws://localhost:1420 http://localhost:1420", "");
  EXPECT_EQ(dev, kContentSecurityPolicy);
}

TEST(ContentSecurityPolicy, ScriptHashesJoinOnlyTheScriptSourceDirective) {
  const std::string policy = policy_with_script_hashes(kContentSecurityPolicy, {"'sha256-AAA='", "'sha256-BBB='"});
  EXPECT_NE(policy.find("; script-src 'self' 'sha256-AAA=' 'sha256-BBB='; style-src"), std::string::npos) << policy;
  // Each hash adds its 13 characters and a leading space, so two of them make 329 + 28 = 357.
  // Anything inserted elsewhere would change the sum.
  EXPECT_EQ(policy.size(), 329u + 2 * std::string(" 'sha256-AAA='").size());
}

TEST(ContentSecurityPolicy, HashInsertionCases) {
  struct Case {
    const char* policy;
    const char* expected;
  } cases[] = {
      {"default-src 'self'", "default-src 'self'"},                               // no script-src: unchanged
      {"script-src-elem 'self'; script-src x", "script-src-elem 'self'; script-src x 'h'"},  // exact name only
      {"script-src 'self'", "script-src 'self' 'h'"},                             // last directive
  };
  for (const auto& c : cases) EXPECT_EQ(policy_with_script_hashes(c.policy, {"'h'"}), c.expected) << c.policy;
  EXPECT_EQ(policy_with_script_hashes("script-src 'self'", {}), "script-src 'self'");
}
