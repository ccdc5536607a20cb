// A broken or hostile listener on the daemon's port never hangs the link past its time-outs,
// never crashes it and never sees the token on the status request.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent/daemon_link.h"
#include "agent_test_support.h"
#include "loopback_server.h"

namespace tesselyn::agent {
namespace {

using testing::Connection;
using testing::LoopbackServer;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;
using Clock = std::chrono::steady_clock;
using Behaviour = std::function<void(Connection&)>;

// A daemon that keeps the head of every request it receives, then runs the behaviour on the connection.
class HostileDaemon {
 public:
  explicit HostileDaemon(Behaviour behaviour)
      : server_([this, behaviour = std::move(behaviour)](Connection& connection) {
          const std::string head = connection.read_head();
          {
            std::lock_guard lock(mutex_);
            heads_.push_back(head);
          }
          behaviour(connection);
        }) {}

  DaemonEndpoint endpoint(std::chrono::milliseconds request_timeout = std::chrono::seconds(2)) const {
    DaemonEndpoint endpoint;
    endpoint.base_url = "http://127.0.0.1:" + std::to_string(server_.port());
    endpoint.connect_timeout = std::chrono::seconds(1);
    endpoint.request_timeout = request_timeout;
    return endpoint;
  }

  std::vector<std::string> heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  // Last, so that its threads stop before the heads they write to go.
  LoopbackServer server_;
};

// Sends `head`, then the same chunk again and again until the peer goes away or the test ends.
// `pause` is the peer's own pace (a drip keeps the connection alive without ever finishing); no
// check waits on it, so a slower pace under load changes nothing the tests look at.
Behaviour endless(std::string head, std::string chunk, std::chrono::milliseconds pause) {
  return [head, chunk, pause](Connection& connection) {
    if (!connection.write(head)) return;
    while (connection.write(chunk)) std::this_thread::sleep_for(pause);
  };
}

Behaviour once(std::string text) {
  return [text](Connection& connection) { connection.write(text); };
}

struct HostileCase {
  const char* name;
  Behaviour behaviour;
};

// Test names and failure messages show the case by its name.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileListener : public ::testing::TestWithParam<HostileCase> {
 protected:
  TempDir home;
  ScopedEnv home_env{"HOME", home.path().string()};
  void SetUp() override { write_file(home / ".tesselyn/control-token", "very-secret\n"); }
};

// The request time-out of these endpoints is 2 s; nothing may take much longer.
constexpr auto bound = std::chrono::milliseconds(2000 + 1500);

TEST_P(HostileListener, StatusIsNotReachableWithinTheTimeOut) {
  HostileDaemon listener(GetParam().behaviour);
  const auto started = Clock::now();
  EXPECT_FALSE(fetch_status(listener.endpoint()).has_value());
  EXPECT_LT(Clock::now() - started, bound);
  for (const auto& head : listener.heads()) {
    EXPECT_EQ(head.find("very-secret"), std::string::npos);
    EXPECT_EQ(head.find("Authorization"), std::string::npos);
  }
}

TEST_P(HostileListener, PostsEndWithinTheTimeOut) {
  HostileDaemon listener(GetParam().behaviour);
  const auto started = Clock::now();
  terminate_all_sessions(listener.endpoint());
  request_daemon_shutdown(listener.endpoint());
  EXPECT_LT(Clock::now() - started, bound * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, HostileListener,
    ::testing::Values(
        HostileCase{"garbage", once("\x16\x03\x01 not http at all\r\n\r\n")},
        HostileCase{"closes_at_once", once("")},
        HostileCase{"never_answers", [](Connection& connection) { connection.drain(); }},
        HostileCase{"slow_drip", endless("", "H", std::chrono::milliseconds(100))},
        HostileCase{"endless_head", endless("HTTP/1.1 200 OK\r\n", "X-Pad: aaaaaaaaaaaaaaaa\r\n", std::chrono::milliseconds(0))},
        HostileCase{"endless_body", endless("HTTP/1.1 200 OK\r\n\r\n", std::string(8192, ' '), std::chrono::milliseconds(0))},
        HostileCase{"endless_chunked_body",
                    endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "2000\r\n" + std::string(8192, ' ') + "\r\n",
                            std::chrono::milliseconds(0))},
        HostileCase{"body_shorter_than_said",
                    [](Connection& connection) {
                      connection.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"daemonVersion\":\"1\"}");
                      connection.drain();
                    }},
        HostileCase{"service_unavailable", once("HTTP/1.1 503 Busy\r\nContent-Length: 21\r\n\r\n{\"daemonVersion\":\"1\"}")},
        HostileCase{"not_found", once("HTTP/1.1 404 Not Found\r\nContent-Length: 21\r\n\r\n{\"daemonVersion\":\"1\"}")},
        HostileCase{"error_status_endless_body",
                    endless("HTTP/1.1 500 Oops\r\n\r\n", std::string(8192, 'x'), std::chrono::milliseconds(0))},
        HostileCase{"version_null", once("HTTP/1.1 200 OK\r\nContent-Length: 22\r\n\r\n{\"daemonVersion\":null}")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileListenerAnswers, RedirectsAreNotFollowed) {
  HostileDaemon target(once("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"));
  const std::string location = target.endpoint().base_url + "/api/status";
  HostileDaemon redirecting(once("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n"));
  EXPECT_FALSE(fetch_status(redirecting.endpoint()).has_value());
  // The target keeps a head before it answers: a client that followed the redirect would have
  // waited for that answer before returning.
  EXPECT_TRUE(target.heads().empty());
}

TEST(HostileListenerAnswers, ShutdownStatusIsReadWithoutTheBody) {
  TempDir home;
  ScopedEnv home_env("HOME", home.path().string());
  write_file(home / ".tesselyn/control-token", "tok");
  HostileDaemon listener(endless("HTTP/1.1 202 Accepted\r\n\r\n", std::string(8192, ' '), std::chrono::milliseconds(0)));
  const auto started = Clock::now();
  EXPECT_TRUE(request_daemon_shutdown(listener.endpoint(std::chrono::seconds(10))));
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "the body was read";
}

TEST(HostileListenerAnswers, StatusAnswerBeyondAnyRealSizeIsRefused) {
  const std::string body = "{\"daemonVersion\":\"1\",\"pad\":\"" + std::string(2 << 20, 'a') + "\"}";
  HostileDaemon listener(once("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
  EXPECT_FALSE(fetch_status(listener.endpoint(std::chrono::seconds(10))).has_value());
}

}  // namespace
}  // namespace tesselyn::agent
