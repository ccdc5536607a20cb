// The daemon link's WinHTTP client against hostile listeners: no redirects, no proxy, bounded
// heads and bodies, the whole-request time-out, and nothing sent to another user's listener.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hostile_listener.h"
#include "owned_ports.h"
#include "platform/backend/http_client.h"

namespace {

using namespace std::chrono_literals;
using tesselyn::agent::LoopbackAnswer;
using tesselyn::agent::LoopbackEndpoint;
using tesselyn::agent::LoopbackRequest;
using windows_test::HostileListener;
using windows_test::http_answer;
using windows_test::OwnedPorts;

LoopbackEndpoint endpoint_of(const HostileListener& listener) {
  LoopbackEndpoint endpoint;
  endpoint.base_url = "http://127.0.0.1:" + std::to_string(listener.port());
  endpoint.connect_timeout = 1000ms;
  endpoint.request_timeout = 1500ms;
  return endpoint;
}

std::optional<LoopbackAnswer> send(const LoopbackEndpoint& endpoint, const LoopbackRequest& request) {
  auto client = tesselyn::agent::loopback_http_client(endpoint);
  return tesselyn::agent::loopback_send(client, endpoint, request);
}

const LoopbackRequest kStatus{"GET", "/api/status", {}, std::nullopt, true};
const LoopbackRequest kShutdown{"POST", "/api/shutdown", {"Content-Type: application/json", "Authorization: Bearer t0k"},
                                "{}", false};

TEST(WindowsLoopbackClient, PostCarriesItsHeadersInOrderAndItsBody) {
  HostileListener daemon([](auto&, SOCKET client, auto&) { HostileListener::send_text(client, http_answer("202 Accepted", "")); });
  OwnedPorts owned({daemon.port()});
  auto answer = send(endpoint_of(daemon), kShutdown);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 202);
  EXPECT_FALSE(answer->body);
  ASSERT_EQ(daemon.requests().size(), 1u);
  const std::string request = daemon.requests()[0];
  EXPECT_TRUE(request.starts_with("POST /api/shutdown HTTP/1.1\r\n")) << request;
  auto type = request.find("Content-Type: application/json\r\n"), auth = request.find("Authorization: Bearer t0k\r\n");
  ASSERT_NE(type, std::string::npos) << request;
  ASSERT_NE(auth, std::string::npos) << request;
  EXPECT_LT(type, auth);
  EXPECT_TRUE(request.ends_with("\r\n\r\n{}")) << request;
  EXPECT_EQ(request.find("User-Agent"), std::string::npos) << request;
}

struct Case {
  const char* name;
  HostileListener::Behaviour behaviour;
  LoopbackRequest request;
  std::optional<long> status;               // nothing: the send fails
  std::optional<std::string> body;
};

TEST(WindowsLoopbackClient, AnswersOfAHostileListener) {
  const std::string big(2u << 20, 'x');
  std::string huge_head;  // 3000 lines of 80 bytes: past the 64 KiB a head may have
  for (int i = 0; i < 3000; ++i) huge_head += "X-Pad-" + std::to_string(i) + ": " + std::string(70, 'h') + "\r\n";
  const Case cases[] = {
      {"status body is read", [](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", R"({"daemonVersion":"1"})")); },
       kStatus, 200, std::string(R"({"daemonVersion":"1"})")},
      {"an error answer's body is never read", [&](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("503 Busy", big)); },
       kStatus, 503, std::nullopt},
      {"a body past the limit fails", [&](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", big)); },
       kStatus, std::nullopt, std::nullopt},
      {"a body past the limit nobody reads is no failure", [&](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", big)); },
       kShutdown, 200, std::nullopt},
      {"a huge head fails", [&](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "{}", huge_head)); },
       kStatus, std::nullopt, std::nullopt},
      {"a body cut short fails", [](auto&, SOCKET c, auto&) { HostileListener::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"daemon"); },
       kStatus, std::nullopt, std::nullopt},
      {"not HTTP fails", [](auto&, SOCKET c, auto&) { HostileListener::send_text(c, "SSH-2.0-OpenSSH\r\n\r\n"); },
       kStatus, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    HostileListener daemon(c.behaviour);
    OwnedPorts owned({daemon.port()});
    auto answer = send(endpoint_of(daemon), c.request);
    ASSERT_EQ(answer.has_value(), c.status.has_value()) << c.name;
    if (!answer) continue;
    EXPECT_EQ(answer->status, *c.status) << c.name;
    EXPECT_EQ(answer->body, c.body) << c.name;
  }
}

TEST(WindowsLoopbackClient, ARedirectIsAnswerNotFollowed) {
  HostileListener elsewhere([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "{}")); });
  HostileListener daemon([&](auto&, SOCKET c, auto&) {
    HostileListener::send_text(c, http_answer("302 Found", "", "Location: " + elsewhere.url("/api/status") + "\r\n"));
  });
  OwnedPorts owned({daemon.port(), elsewhere.port()});
  auto answer = send(endpoint_of(daemon), kStatus);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 302);
  EXPECT_EQ(elsewhere.connections(), 0);
}

TEST(WindowsLoopbackClient, StallsEndAtTheRequestTimeOut) {
  const HostileListener::Behaviour stalls[] = {
      [](HostileListener& self, SOCKET, auto&) { self.stall(); },
      [](HostileListener& self, SOCKET c, auto&) {
        HostileListener::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{");
        self.stall();
      },
  };
  for (const auto& behaviour : stalls) {
    HostileListener daemon(behaviour);
    OwnedPorts owned({daemon.port()});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(send(endpoint_of(daemon), kStatus));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, 1400ms);
    EXPECT_LT(took, 6s);
  }
}

TEST(WindowsLoopbackClient, TheEnvironmentsProxyIsIgnored) {
  HostileListener proxy([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", R"({"daemonVersion":"proxy"})")); });
  HostileListener daemon([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", R"({"daemonVersion":"real"})")); });
  OwnedPorts owned({daemon.port(), proxy.port()});
  const std::string address = "127.0.0.1:" + std::to_string(proxy.port());
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) _putenv_s(name, ("http://" + address).c_str());
  _putenv_s("no_proxy", "");
  auto answer = send(endpoint_of(daemon), kStatus);
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) _putenv_s(name, "");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, std::string(R"({"daemonVersion":"real"})"));
  EXPECT_EQ(proxy.connections(), 0);
}

TEST(WindowsLoopbackClient, NothingReachesAListenerOfAnotherUser) {
  HostileListener squatter([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "{}")); });
  // The system's own process (4) and a process that does not exist stand for another user's.
  for (std::uint32_t pid : {4u, 0u, 0x7FFFFFF0u}) {
    OwnedPorts owned({squatter.port()}, pid);
    EXPECT_FALSE(send(endpoint_of(squatter), kShutdown)) << pid;
  }
  EXPECT_EQ(squatter.connections(), 0);
}

TEST(WindowsLoopbackClient, OnlyPlainHttpTo127001IsSent) {
  HostileListener daemon([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "{}")); });
  OwnedPorts owned({daemon.port()});
  const std::string port = std::to_string(daemon.port());
  for (const std::string& base : {"https://127.0.0.1:" + port, "http://localhost:" + port, "http://[::1]:" + port,
                                 "http://user:pass@127.0.0.1:" + port, "ftp://127.0.0.1:" + port}) {
    LoopbackEndpoint endpoint = endpoint_of(daemon);
    endpoint.base_url = base;
    EXPECT_FALSE(send(endpoint, kStatus)) << base;
  }
  EXPECT_EQ(daemon.connections(), 0);
}

}  // namespace
