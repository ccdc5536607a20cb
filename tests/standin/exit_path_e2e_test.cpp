// The exit path against the stand-in: the program waits for the daemon's answer to the
// shutdown request, and no longer than its bound when none comes.
#include <gtest/gtest.h>

#include <chrono>

#include "agent/daemon_link.h"
#include "app/run.h"
#include "tests/native/agent_test_support.h"
#include "tests/standin/standin_process.h"

namespace tesselyn {
namespace {

using testing::ScopedEnv;
using testing::StandinProcess;
using testing::TempDir;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class ExitPath : public ::testing::Test {
 protected:
  TempDir home;
  ScopedEnv home_env{"HOME", home.path().string()};

  // How long the exit wait took, and whether the request finished in time.
  std::pair<milliseconds, bool> quit() {
    const auto started = Clock::now();
    const bool finished = wait_for_exit_work(agent::shutdown_and_signal);
    return {std::chrono::duration_cast<milliseconds>(Clock::now() - started), finished};
  }
};

TEST_F(ExitPath, WaitsForADaemonThatAnswersIn300Ms) {
  StandinProcess daemon(TESSELYN_STANDIN_PATH, home.path(), {"--delay-ms", "300"});
  ScopedEnv url("TESSELYN_TEST_DAEMON_URL", daemon.base_url());
  const auto [took, finished] = quit();
  EXPECT_TRUE(finished);
  EXPECT_GE(took, milliseconds(300));
  EXPECT_LT(took, milliseconds(2000)) << "waited far beyond the daemon's answer";
  ASSERT_EQ(daemon.requests().size(), 1u);
  EXPECT_EQ(daemon.requests()[0].rfind("POST /api/shutdown ", 0), 0u);
}

TEST_F(ExitPath, GivesUpOnADaemonThatNeverAnswers) {
  StandinProcess daemon(TESSELYN_STANDIN_PATH, home.path(), {"--hang"});
  ScopedEnv url("TESSELYN_TEST_DAEMON_URL", daemon.base_url());
  const auto [took, finished] = quit();
  EXPECT_FALSE(finished);
  EXPECT_GE(took, milliseconds(5000));
  EXPECT_LT(took, milliseconds(7000));
}

TEST_F(ExitPath, WithoutATokenEndsAtOnceAndSendsNothing) {
  StandinProcess daemon(TESSELYN_STANDIN_PATH, home.path(), {});
  ScopedEnv url("TESSELYN_TEST_DAEMON_URL", daemon.base_url());
  ScopedEnv no_home("HOME", std::nullopt);
  const auto [took, finished] = quit();
  EXPECT_TRUE(finished);
  EXPECT_LT(took, milliseconds(1000));
  EXPECT_TRUE(daemon.requests().empty());
}

}  // namespace
}  // namespace tesselyn
