// The page's fetch on Windows, at the transfer: the head comes before the body ends, the body in
// order and bounded while nobody reads, a cancel wakes every wait at once, failures before and
// after the head reach their waiters, and the loopback policy holds (no redirect, only this
// user's listener).
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "hostile_listener.h"
#include "owned_ports.h"
#include "platform/backend/http_client.h"
#include "platform/http_transfer_buffer.h"

namespace {

using namespace std::chrono_literals;
using tesselyn::platform::HttpHead;
using tesselyn::platform::HttpTransfer;
using tesselyn::platform::InvokeResult;
using windows_test::HostileListener;
using windows_test::http_answer;
using windows_test::OwnedPorts;

// What one wait for the head gave: a copy of the head, or an empty `head` with the reason in
// `failure`.
struct HeadSeen {
  std::optional<HttpHead> head;
  std::string failure;
};

// Runs the transfer on a thread of its own, as the plugin does.
struct Running {
  HttpTransfer transfer;
  std::thread thread;
  explicit Running(const std::string& url, const std::string& method = "GET") {
    transfer.request_parts.url = url;
    transfer.request_parts.method = method;
  }
  // The request parts must be complete before this call, since the new thread works on `transfer`
  // from then on.
  void start() {
    thread = std::thread([this] { tesselyn::platform::run_http_transfer(transfer); });
  }
  // Cancel comes before join: a transfer held up by a silent server or an unread body would
  // otherwise keep the join waiting. The thread is not joinable when the test never started it or
  // has joined it itself.
  ~Running() {
    tesselyn::platform::cancel_http_transfer(transfer);
    if (thread.joinable()) thread.join();
  }
  // Blocks until the head or a failure is reported. The callback may refer to the local promise
  // because this function cannot return before the promise is set. The head is copied, so the
  // result does not depend on the pointer handed to the callback.
  HeadSeen head() {
    std::promise<HeadSeen> seen;
    tesselyn::platform::await_http_head(transfer, [&](const HttpHead* head, const std::string& failure) {
      seen.set_value({head ? std::optional<HttpHead>(*head) : std::nullopt, failure});
    });
    return seen.get_future().get();
  }
  std::future<InvokeResult> next_body() {
    // Shared with the callback, because a read may be answered long after this function has
    // returned; a test can hold the future and see that it is still waiting.
    auto answer = std::make_shared<std::promise<InvokeResult>>();
    auto future = answer->get_future();
    tesselyn::platform::read_http_body(transfer, [answer](InvokeResult result) { answer->set_value(std::move(result)); });
    return future;
  }
  // The whole body, or the failure that ended it. Each answer is bytes and one byte more, 1 when
  // the body ended with them.
  std::pair<std::string, std::string> whole_body() {
    std::string body;
    for (;;) {
      // One read at a time, each waited for before the next, which keeps the parts in order. A
      // body "ok" may come as {'o','k',1}, or as {'o','k',0} followed by {1}; both give "ok".
      InvokeResult part = next_body().get();
      if (part.kind == InvokeResult::Kind::error) return {body, part.error};
      // Even a part without data carries its end byte, so an empty answer breaks the format;
      // `end() - 1` and `back()` below need at least one byte.
      if (part.bytes.empty()) return {body, "<an answer without its end byte>"};
      body.append(part.bytes.begin(), part.bytes.end() - 1);
      if (part.bytes.back() == 1) return {body, ""};
    }
  }
};

TEST(WindowsHttpTransfer, TheHeadArrivesBeforeTheBodyEndsAndTheBodyComesInOrder) {
  std::promise<void> head_seen;
  // Holds back the last 3 of the 8 promised bytes until the test has the head. The server's wait
  // is limited to 10 s, so a head that never comes does not block both sides for good.
  auto head_seen_future = head_seen.get_future().share();
  HostileListener server([&](auto&, SOCKET c, auto&) {
    HostileListener::send_text(c, "HTTP/1.1 201 Made Here\r\nContent-Length: 8\r\nX-Kind: first\r\n\r\nfirst");
    head_seen_future.wait_for(10s);
    HostileListener::send_text(c, "end");
  });
  // Declared after the listener and before the run, here and in the tests below: the run is
  // destroyed first, so its transfer is cancelled and joined while the listener still exists.
  OwnedPorts owned({server.port()});
  Running run(server.url("/api/items?x=1"));
  run.start();
  HeadSeen seen = run.head();
  head_seen.set_value();
  ASSERT_TRUE(seen.head) << seen.failure;
  EXPECT_EQ(seen.head->status, 201);
  EXPECT_EQ(seen.head->status_text, "Made Here");
  EXPECT_EQ(seen.head->url, server.url("/api/items?x=1"));
  EXPECT_NE(std::find(seen.head->headers.begin(), seen.head->headers.end(), std::pair<std::string, std::string>("X-Kind", "first")),
            seen.head->headers.end());
  EXPECT_EQ(run.whole_body(), std::make_pair(std::string("firstend"), std::string()));
}

TEST(WindowsHttpTransfer, MethodHeadersAndBodyReachTheListenerAsGiven) {
  HostileListener server([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "ok")); });
  OwnedPorts owned({server.port()});
  Running run(server.url("/api/thing"), "PUT");
  run.transfer.request_parts.headers = {{"X-One", "1"}, {"Content-Type", "text/plain"}};
  // The zero byte in the middle shows that the body is sent by its length and not cut as a C
  // string would be.
  run.transfer.request_parts.body = {'a', '\0', 'b'};
  run.start();
  EXPECT_EQ(run.whole_body().first, "ok");
  // The listener records a request before it answers, so once the answer's body has been read the
  // entry is there.
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string request = server.requests()[0];
  EXPECT_TRUE(request.starts_with("PUT /api/thing HTTP/1.1\r\n")) << request;
  EXPECT_NE(request.find("X-One: 1\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("Content-Type: text/plain\r\n"), std::string::npos) << request;
  // The explicit length of 7 (four bytes of line breaks, three of body) is needed because a plain
  // literal would end at its zero byte.
  EXPECT_TRUE(request.ends_with(std::string("\r\n\r\na\0b", 7))) << request;
}

TEST(WindowsHttpTransfer, AHeaderWithALineBreakIsRefusedBeforeAnythingIsSent) {
  HostileListener server([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "ok")); });
  OwnedPorts owned({server.port()});
  Running run(server.url("/"));
  // Sent as it stands, this value would end its own line and add a second header to the request.
  run.transfer.request_parts.headers = {{"X-One", "1\r\nAuthorization: Bearer stolen"}};
  run.start();
  EXPECT_FALSE(run.head().head);
  // Connections are counted when accepted, so zero means that not even an empty connection was
  // made.
  EXPECT_EQ(server.connections(), 0);
}

TEST(WindowsHttpTransfer, ACancelWakesAWaitingReaderAndEndsTheTransferAtOnce) {
  HostileListener server([](HostileListener& self, SOCKET c, auto&) {
    // Promises 100 bytes and sends 4, so that the second read below has nothing to return and must
    // wait.
    HostileListener::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome");
    self.stall();
  });
  OwnedPorts owned({server.port()});
  Running run(server.url("/api/events"));
  run.start();
  const HeadSeen seen = run.head();
  ASSERT_TRUE(seen.head) << seen.failure;
  // The closing 0 says that the body goes on after these four bytes.
  EXPECT_EQ(run.next_body().get().bytes, (std::vector<std::uint8_t>{'s', 'o', 'm', 'e', 0}));
  auto waiting = run.next_body();
  EXPECT_EQ(waiting.wait_for(300ms), std::future_status::timeout);
  const auto cancelled_at = std::chrono::steady_clock::now();
  tesselyn::platform::cancel_http_transfer(run.transfer);
  // Checked before `get()`, which would block without limit if the cancel woke nobody.
  ASSERT_EQ(waiting.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(waiting.get().error, "the request was cancelled");
  // Joined here so that the time measured includes the end of the thread. The listener would stall
  // for up to 20 s, so finishing within 2 s comes from the cancel.
  run.thread.join();
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 2s);
}

TEST(WindowsHttpTransfer, AnUnreadBodyStopsAtTheBufferLimit) {
  // 12 MiB, nearly three times the bound checked below, so the transfer cannot take it all in
  // while nobody reads.
  const std::string big(12u << 20, 'b');
  HostileListener server([&](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", big)); });
  OwnedPorts owned({server.port()});
  Running run(server.url("/big"));
  run.start();
  ASSERT_TRUE(run.head().head);
  // Gives the transfer time to fill its buffer; without the pause a low count could merely mean
  // that little had arrived yet.
  std::this_thread::sleep_for(1500ms);
  {
    // The transfer is still running on its own thread, so the count is read under its mutex, and
    // the lock is released before the reading starts.
    std::lock_guard lock(run.transfer.mutex);
    EXPECT_GT(run.transfer.buffered, 0u);
    EXPECT_LE(run.transfer.buffered, (4u << 20) + (64u << 10));
  }
  // Reading makes room again: the transfer must resume and deliver every byte that was held back.
  auto [body, failure] = run.whole_body();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(body.size(), big.size());
}

TEST(WindowsHttpTransfer, FailuresBeforeAndAfterTheHead) {
  {  // cut in the middle of the body
    HostileListener server([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhalf"); });
    OwnedPorts owned({server.port()});
    Running run(server.url("/"));
    run.start();
    ASSERT_TRUE(run.head().head);
    auto [body, failure] = run.whole_body();
    // The bytes that came before the cut are still delivered, and the error follows them.
    EXPECT_EQ(body, "half");
    EXPECT_TRUE(failure.starts_with("error reading a body from connection: ")) << failure;
  }
  {  // another user's listener: refused before connecting
    HostileListener server([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "x")); });
    OwnedPorts owned({server.port()}, 4);
    Running run(server.url("/"));
    run.start();
    HeadSeen seen = run.head();
    EXPECT_FALSE(seen.head);
    EXPECT_TRUE(seen.failure.starts_with("error sending request for url (" + server.url("/") + "): ")) << seen.failure;
    InvokeResult body = run.next_body().get();  // nothing more will come: the end at once
    EXPECT_EQ(body.kind, InvokeResult::Kind::bytes);
    EXPECT_EQ(body.bytes, std::vector<std::uint8_t>{1});
    EXPECT_EQ(server.connections(), 0);
  }
}

// Keeps each connection, answering every request on it until the client leaves; each connection
// on a thread of its own, so that a new one is served while another is kept.
class KeepingListener {
 public:
  // The socket and port are set before the thread starts, because `accept_loop` uses the socket at
  // once.
  KeepingListener() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = windows_test::listen_on_loopback(port_);
    acceptor_ = std::thread([this] { accept_loop(); });
  }
  ~KeepingListener() {
    ::closesocket(listener_);
    // Closing the listening socket makes `accept` fail, which ends the loop. After this join
    // nothing adds to `open_` or `workers_`, so the loops further down need no lock.
    acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      // Wakes workers blocked in a read on a connection the client still keeps. The handles are
      // closed only after the workers are joined, so no worker uses a closed one.
      for (SOCKET c : open_) ::shutdown(c, SD_BOTH);
    }
    for (auto& worker : workers_) worker.join();
    for (SOCKET c : open_) ::closesocket(c);
    WSACleanup();
  }
  std::uint16_t port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_; }

 private:
  void accept_loop() {
    for (;;) {
      SOCKET c = ::accept(listener_, nullptr, nullptr);
      if (c == INVALID_SOCKET) return;
      ++connections_;
      // Socket and worker are added under one lock.
      std::lock_guard lock(mutex_);
      open_.push_back(c);
      workers_.emplace_back([c] { serve(c); });
    }
  }
  // Runs until a read returns without the blank line that ends a head, which means the client left
  // or the destructor shut the socket down. The answer has no "Connection: close", and its length
  // tells the client where it ends, so the connection can be used again.
  static void serve(SOCKET c) {
    // The client sends its next request only once it has the answer to the one before.
    while (HostileListener::read_request(c).find("\r\n\r\n") != std::string::npos)
      HostileListener::send_text(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  }

  SOCKET listener_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
  std::thread acceptor_;
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  // Sockets stay here until the destructor, even after their client has left.
  std::vector<SOCKET> open_;
  std::vector<std::thread> workers_;
};

TEST(WindowsHttpTransfer, RepeatableRequestsShareAKeptConnection) {
  KeepingListener server;
  OwnedPorts owned({server.port()});
  // Each call makes a transfer and thread of its own, so a shared connection has to outlive the
  // single transfer. The body is read to its end before the destructor cancels.
  auto request = [&](const char* method) {
    Running run(server.url("/api/x"), method);
    run.start();
    return run.whole_body();
  };
  for (const char* method : {"GET", "GET", "DELETE", "PUT"})
    EXPECT_EQ(request(method), std::make_pair(std::string("ok"), std::string())) << method;
  EXPECT_EQ(server.connections(), 1);
  // A POST goes through a session of its own; Wine's WinHTTP pools connections across sessions,
  // so only that it is answered is checked here (the Linux tests check its own connection).
  EXPECT_EQ(request("POST"), std::make_pair(std::string("ok"), std::string()));
}

TEST(WindowsHttpTransfer, ARedirectIsHandedToThePageNotFollowed) {
  // Declared before `server`, whose answer refers to it, and so destroyed after it.
  HostileListener elsewhere([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, http_answer("200 OK", "elsewhere")); });
  HostileListener server([&](auto&, SOCKET c, auto&) {
    HostileListener::send_text(c, http_answer("307 Temporary Redirect", "", "Location: " + elsewhere.url("/") + "\r\n"));
  });
  // Both ports are listed, so that zero connections to `elsewhere` shows the redirect was not
  // followed, rather than that its port was refused.
  OwnedPorts owned({server.port(), elsewhere.port()});
  Running run(server.url("/"));
  run.start();
  HeadSeen seen = run.head();
  ASSERT_TRUE(seen.head);
  EXPECT_EQ(seen.head->status, 307);
  EXPECT_EQ(run.whole_body().first, "");
  EXPECT_EQ(elsewhere.connections(), 0);
}

}  // namespace
