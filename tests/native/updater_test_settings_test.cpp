// Test builds point the updater at a local server, a key made for the run and that server's
// certificate authority through the environment; without those variables the build's own
// settings hold.
#include <gtest/gtest.h>

#include "agent_test_support.h"
#include "build_settings.h"
#include "config/app_context.h"
#include "platform/updater/updater_plugin.h"

using tesselyn::testing::ScopedEnv;

// std::nullopt stands for a variable that is not set, so values in the shell that runs the tests
// cannot decide the outcome. The three guards must exist before the context is built and last
// until the test ends.
TEST(UpdaterTestSettings, WithoutTheVariablesTheBuildSettingsHold) {
  ScopedEnv url("TESSELYN_TEST_UPDATER_MANIFEST", std::nullopt);
  ScopedEnv key("TESSELYN_TEST_UPDATER_PUBKEY", std::nullopt);
  ScopedEnv ca("TESSELYN_TEST_UPDATER_CA", std::nullopt);
  auto context = tesselyn::config::build_app_context({});
  auto settings = tesselyn::updater::updater_settings(context.config);
  EXPECT_EQ(settings.endpoint, tesselyn::config::build::kUpdateManifestUrl);
  EXPECT_EQ(settings.pubkey, tesselyn::config::build::kUpdaterPublicKey);
#ifdef TESSELYN_TEST_BUILD
  // An empty path means no extra certificate authority is accepted.
  EXPECT_EQ(settings.fetch.test_ca_file, "");
#endif
}

#ifdef TESSELYN_TEST_BUILD
// The values are only carried through and compared; no server listens at the address and nothing
// is fetched.
TEST(UpdaterTestSettings, TestBuildsTakeTheManifestKeyAndAuthorityFromTheEnvironment) {
  ScopedEnv url("TESSELYN_TEST_UPDATER_MANIFEST", "https://127.0.0.1:4443/tesselyn/updater.json");
  ScopedEnv key("TESSELYN_TEST_UPDATER_PUBKEY", "a2V5LW1hZGUtZm9yLXRoZS1ydW4=");
  ScopedEnv ca("TESSELYN_TEST_UPDATER_CA", "/tmp/run/ca.pem");
  auto context = tesselyn::config::build_app_context({});
  // Asked of the configuration itself, before updater_settings runs, so the key from the
  // environment must already be in place there.
  EXPECT_TRUE(tesselyn::config::updater_key_present(context.config));
  auto settings = tesselyn::updater::updater_settings(context.config);
  EXPECT_EQ(settings.endpoint, "https://127.0.0.1:4443/tesselyn/updater.json");
  EXPECT_EQ(settings.pubkey, "a2V5LW1hZGUtZm9yLXRoZS1ydW4=");
  EXPECT_EQ(settings.fetch.test_ca_file, "/tmp/run/ca.pem");
}
#endif
