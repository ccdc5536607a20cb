// The daemon link against the stand-in daemon: what it sends, byte for byte, and what it makes
// of the answers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "agent/daemon_link.h"
#include "agent_test_support.h"
#include "tests/standin/standin_process.h"

namespace tesselyn::agent {
namespace {

using testing::ScopedEnv;
using testing::StandinProcess;
using testing::TempDir;
using testing::write_file;

const std::filesystem::path standin_program = TESSELYN_STANDIN_PATH;

// Both helpers need a request with a complete head. The blank line stays with the head, so a
// search for a whole header line ending in \r\n also matches the last header.
std::string head_of(const std::string& raw) { return raw.substr(0, raw.find("\r\n\r\n") + 4); }
std::string body_of(const std::string& raw) { return raw.substr(raw.find("\r\n\r\n") + 4); }

class DaemonLink : public ::testing::Test {
 protected:
  // Declared before home_env, whose initialiser reads its path. HOME then points into this folder,
  // which is where the link looks for .tesselyn/control-token.
  TempDir home;
  ScopedEnv home_env{"HOME", home.path().string()};
};

TEST_F(DaemonLink, StatusRequestCarriesNoTokenAndNoBody) {
  StandinProcess daemon(standin_program, home.path(), {"--daemon-version", "1.2.3", "--token", "secret-token"});
  const auto status = fetch_status(daemon.endpoint());
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->daemon_version, "1.2.3");
  const auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /api/status HTTP/1.1\r\n", 0), 0u) << requests[0];
  EXPECT_EQ(requests[0].find("secret-token"), std::string::npos) << requests[0];
  EXPECT_EQ(requests[0].find("Authorization"), std::string::npos) << requests[0];
  EXPECT_EQ(body_of(requests[0]), "");
}

TEST_F(DaemonLink, PostsCarryTheHeadersInOrderAndAnEmptyObject) {
  StandinProcess daemon(standin_program, home.path(), {"--token", "secret-token", "--shutdown", "ignore"});
  terminate_all_sessions(daemon.endpoint());
  EXPECT_TRUE(request_daemon_shutdown(daemon.endpoint()));
  const auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::vector<std::string> paths = {"/api/sessions/terminate-all", "/api/shutdown"};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string head = head_of(requests[i]);
    EXPECT_EQ(head.rfind("POST " + paths[i] + " HTTP/1.1\r\n", 0), 0u) << head;
    // The line break on both sides makes each search match a whole header line, with its exact
    // spelling and value. The order is then checked by comparing the two offsets.
    const auto content_type = head.find("\r\nContent-Type: application/json\r\n");
    const auto authorization = head.find("\r\nAuthorization: Bearer secret-token\r\n");
    ASSERT_NE(content_type, std::string::npos) << head;
    ASSERT_NE(authorization, std::string::npos) << head;
    EXPECT_LT(content_type, authorization) << head;
    // Two bytes is the length of the body "{}".
    EXPECT_NE(head.find("\r\nContent-Length: 2\r\n"), std::string::npos) << head;
    EXPECT_EQ(body_of(requests[i]), "{}");
  }
}

TEST_F(DaemonLink, ShutdownAnswersFollowTheStatus) {
  {
    StandinProcess daemon(standin_program, home.path(), {"--shutdown", "accept"});
    EXPECT_TRUE(request_daemon_shutdown(daemon.endpoint()));
    // An accepted shutdown that left the stand-in running would hold the test here until its time-out.
    daemon.wait_for_exit();
    // Once the process has ended nothing listens on its port, so both calls must report failure
    // without an answer.
    EXPECT_FALSE(fetch_status(daemon.endpoint()).has_value());
    EXPECT_FALSE(request_daemon_shutdown(daemon.endpoint())) << "refused at connection";
  }
  {
    StandinProcess daemon(standin_program, home.path(), {"--shutdown", "refuse"});
    EXPECT_FALSE(request_daemon_shutdown(daemon.endpoint()));  // 403
  }
  {
    StandinProcess daemon(standin_program, home.path(), {"--token", "right"});
    write_file(home / ".tesselyn/control-token", "wrong\n");
    EXPECT_FALSE(request_daemon_shutdown(daemon.endpoint()));  // 401
    EXPECT_TRUE(fetch_status(daemon.endpoint()).has_value());
  }
}

TEST_F(DaemonLink, WithoutATokenNothingIsPosted) {
  StandinProcess daemon(standin_program, home.path(), {"--daemon-version", "9"});
  // HOME is first unset, then empty. Neither value leads to a token file, and both must keep the
  // posts from being sent at all.
  for (const std::optional<std::string>& home_value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv no_home("HOME", home_value);
    terminate_all_sessions(daemon.endpoint());
    EXPECT_FALSE(request_daemon_shutdown(daemon.endpoint()));
    EXPECT_EQ(fetch_status(daemon.endpoint()), StatusAnswer{"9"});
  }
  // Two passes with one status request each give two requests. A post sent without a token would
  // show here as a third.
  const auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& raw : requests) EXPECT_EQ(raw.rfind("GET /api/status ", 0), 0u) << raw;
}

TEST_F(DaemonLink, ProxySettingsOfTheEnvironmentAreIgnored) {
  StandinProcess daemon(standin_program, home.path(), {"--daemon-version", "1"});
  ScopedEnv http_proxy("http_proxy", "http://127.0.0.1:9");
  ScopedEnv all_proxy("ALL_PROXY", "http://127.0.0.1:9");
  // An inherited NO_PROXY could exempt the loopback address and let the test pass even if proxies
  // were honoured.
  ScopedEnv no_proxy("NO_PROXY", std::nullopt);
  EXPECT_EQ(fetch_status(daemon.endpoint()), StatusAnswer{"1"});
  EXPECT_TRUE(request_daemon_shutdown(daemon.endpoint()));
}

TEST_F(DaemonLink, DaemonDownReturnsQuietlyAndAtOnce) {
  int port;
  {
    StandinProcess daemon(standin_program, home.path(), {});
    port = daemon.port();
  }  // stopped: the port now refuses connections
  DaemonEndpoint endpoint;
  endpoint.base_url = "http://127.0.0.1:" + std::to_string(port);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(fetch_status(endpoint).has_value());
  terminate_all_sessions(endpoint);
  EXPECT_FALSE(request_daemon_shutdown(endpoint));
  // One bound covers all three calls together, since a refused connection is known without waiting
  // for a time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(DaemonLink, ExitPathSignalsOnceTheRequestHasFinished) {
  StandinProcess daemon(standin_program, home.path(), {"--delay-ms", "300", "--shutdown", "ignore"});
  ScopedEnv url("TESSELYN_TEST_DAEMON_URL", daemon.base_url());
  EXPECT_EQ(daemon_endpoint().base_url, daemon.base_url());
  // Shared ownership lets the exit thread and the test each hold the flag for as long as they need
  // it.
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Taken before the thread starts, so the measured time can't be shorter than the daemon's delay.
  const auto started = std::chrono::steady_clock::now();
  std::thread exit_thread(shutdown_and_signal, done);
  // The daemon answers 300 ms after the request reached it: a signal seen sooner came before the
  // answer. A slow machine only sees it later, never sooner.
  done->wait(false);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300))
      << "signalled before the daemon answered";
  exit_thread.join();
  const auto requests = daemon.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("POST /api/shutdown ", 0), 0u);
}

TEST(DaemonEndpoint, ProductAddressIsFixed) {
  ScopedEnv url("TESSELYN_TEST_DAEMON_URL", std::nullopt);
  const DaemonEndpoint endpoint = daemon_endpoint();
  EXPECT_EQ(endpoint.base_url, "http://127.0.0.1:36121");
  EXPECT_EQ(endpoint.connect_timeout, std::chrono::seconds(5));
  EXPECT_EQ(endpoint.request_timeout, std::chrono::seconds(30));
}

}  // namespace
}  // namespace tesselyn::agent
