// The daemon's token goes only to a listener of this user: a listener that another user runs on
// the loopback address gets a connection and nothing else, from the daemon link and the page's
// HTTP plugin alike. The other user is uid 65534, through setpriv (the tests run as root here).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "agent/daemon_link.h"
#include "agent_test_support.h"
#include "platform/linux/loopback_policy.h"
#include "platform/plugins/http.h"
#include "plugin_test_support.h"

namespace {

using namespace tesselyn;

// A listener in a process of its own that answers every request and reports on its output what
// reached it ("data" for every received piece).
class ListenerProcess {
 public:
  explicit ListenerProcess(bool as_other_user) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      const char* script =
          "const s = require('net').createServer((c) => { c.on('data', (d) => { console.log('data ' + d.length);"
          " c.end('HTTP/1.1 200 OK\\r\\nContent-Length: 21\\r\\n\\r\\n{\"daemonVersion\":\"1\"}'); }); });"
          "s.listen(0, '127.0.0.1', () => console.log(s.address().port));";
      if (as_other_user)
        ::execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "node", "-e", script, nullptr);
      else
        ::execlp("node", "node", "-e", script, nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    std::string line;
    char c;
    while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
    port_ = std::atoi(line.c_str());
  }
  ~ListenerProcess() { stop(); }

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Everything the listener reported after its port, once it has ended.
  std::string stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      std::array<char, 4096> buffer;
      ssize_t n;
      while ((n = ::read(out_, buffer.data(), buffer.size())) > 0) reported_.append(buffer.data(), n);
      ::close(out_);
    }
    return reported_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string reported_;
};

struct Requests {
  bool shutdown = false;
  bool status = false;
  bool page = false;
};

Requests send_all_kinds(const ListenerProcess& listener) {
  tesselyn::testing::TempDir home;
  tesselyn::testing::ScopedEnv home_env("HOME", home.path().string());
  tesselyn::testing::write_file(home / ".tesselyn/control-token", "very-secret");
  agent::DaemonEndpoint endpoint;
  endpoint.base_url = listener.base_url();
  Requests sent;
  sent.shutdown = agent::request_daemon_shutdown(endpoint);
  sent.status = agent::fetch_status(endpoint).has_value();
  tesselyn::testing::Answer fetched;
  platform::http_fetch(tesselyn::testing::plugin_test_app(),
                       tesselyn::testing::plugin_request("plugin:http|fetch",
                                               {{"clientConfig",
                                                 {{"url", listener.base_url() + "/api/nodes"},
                                                  {"headers", platform::Json::array({platform::Json::array({"Authorization", "Bearer very-secret"})})}}}}),
                       fetched.respond(), platform::Json::array({{{"url", listener.base_url() + "/*"}}}));
  auto rid = fetched.get();
  if (rid.kind == platform::InvokeResult::Kind::json) {
    auto head = tesselyn::testing::call_registered(tesselyn::testing::plugin_request("plugin:http|fetch_send", {{"rid", rid.value}}));
    sent.page = head.kind == platform::InvokeResult::Kind::json && head.value["status"] == 200;
  }
  return sent;
}

TEST(LoopbackOwner, AnotherUsersListenerGetsNothing) {
  ASSERT_EQ(::getuid(), 0u) << "the test needs to start a process as another user";
  ListenerProcess listener(true);
  ASSERT_GT(listener.port(), 0) << "the other user's listener did not start";
  auto sent = send_all_kinds(listener);
  EXPECT_FALSE(sent.shutdown);
  EXPECT_FALSE(sent.status);
  EXPECT_FALSE(sent.page);
  EXPECT_EQ(listener.stop().find("data"), std::string::npos) << "bytes reached another user's listener";
}

TEST(LoopbackOwner, OwnListenerIsReached) {
  ListenerProcess listener(false);
  ASSERT_GT(listener.port(), 0);
  auto sent = send_all_kinds(listener);
  EXPECT_TRUE(sent.shutdown);
  EXPECT_TRUE(sent.status);
  EXPECT_TRUE(sent.page);
  EXPECT_NE(listener.stop().find("data"), std::string::npos);
}

TEST(LoopbackOwner, SocketTableNamesTheConnectionOrElseTheListener) {
  tesselyn::testing::TempDir proc;
  // 127.0.0.1:36121 listening (uid 1000) and one of its connections to port 40000 (uid 1001).
  tesselyn::testing::write_file(proc / "tcp",
                      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
                      "   0: 0100007F:8D19 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1\n"
                      "   1: 0100007F:8D19 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1001        0 2\n");
  const auto dir = proc.path().string();
  EXPECT_EQ(platform::loopback_socket_owner("127.0.0.1", 36121, "127.0.0.1", 40000, dir), 1001u);
  EXPECT_EQ(platform::loopback_socket_owner("127.0.0.1", 36121, "127.0.0.1", 40001, dir), 1000u);
  EXPECT_EQ(platform::loopback_socket_owner("127.0.0.1", 36122, "127.0.0.1", 40000, dir), std::nullopt);
  EXPECT_EQ(platform::loopback_socket_owner("::1", 36121, "::1", 40000, dir), std::nullopt);
}

}  // namespace
