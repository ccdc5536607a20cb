/*
 * Runs the HTTP commands against small servers on the loopback address, so the test controls both
 * ends of each exchange. One request takes several calls joined by a number (rid): fetch checks
 * the arguments and the address and answers the rid, send answers the status and headers, and
 * read_body is repeated until the body ends or fails, which also releases the rid. Cancelling may
 * come in between, and answers a call that is still waiting. The handlers are called directly with
 * the scope they should enforce, and each answer arrives through an Answer the test waits on.
 * Gates hold a server back where the order of events matters, and counters show what reached it.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>

#include "agent_test_support.h"
#include "config/permissions.h"
#include "platform/plugins/http.h"
#include "loopback_server.h"
#include "plugin_test_support.h"

namespace {

using namespace std::chrono_literals;
using namespace tesselyn::testing;
using tesselyn::platform::App;
using tesselyn::platform::Json;
using Kind = tesselyn::platform::InvokeResult::Kind;

// A gate a server handler waits at until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  // Guarded by `mutex`. It is never set back, so a wait that starts after the release returns at
  // once.
  bool open = false;
  // The flag changes under the lock, so a waiter cannot check it, miss the notification and then
  // sleep on.
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
  // Returns false when the limit passes first. The limit keeps a failed test from hanging a server
  // handler for good, and the condition also covers wake-ups without a release.
  bool wait(std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, limit, [this] { return open; });
  }
};

Json allow_port(int port) {
  return Json::array({Json{{"url", "http://127.0.0.1:" + std::to_string(port) + "/*"}}});
}

// Answers every request with one fixed response and keeps the last request it saw.
class RecordingServer {
 public:
  // The handler serves one request for each connection and then returns. The request is stored
  // before the response is written, so a test that has its answer finds that request in last().
  explicit RecordingServer(std::string response)
      : server_([this, response](Connection& c) {
          ReceivedRequest request;
          if (!c.read_request(request)) return;
          {
            std::lock_guard lock(mutex_);
            seen_ = request;
          }
          c.write(response);
        }) {}
  // Returns a copy made under the lock, because the handler may be storing another request at the
  // same time.
  ReceivedRequest last() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  LoopbackServer& server() { return server_; }

 private:
  std::mutex mutex_;
  ReceivedRequest seen_;
  // Declared last, so it is built after the mutex and the stored request and destroyed before
  // them. Its handler uses both.
  LoopbackServer server_;
};

// Starts a request and waits for the first answer, which holds the rid if all went well. `extra`
// replaces the defaults key by key: {"method": "PATCH"} changes the method and leaves the rest.
// The scope is handed in here, so each test decides what is allowed.
InvokeResult fetch(const std::string& url, const Json& allow, Json extra = Json::object()) {
  Json config = Json{{"method", "GET"}, {"url", url}, {"headers", Json::array()}, {"data", nullptr}};
  config.update(extra);
  Answer answer;
  tesselyn::platform::http_fetch(plugin_test_app(), plugin_request("plugin:http|fetch", {{"clientConfig", config}}),
                                 answer.respond(), allow);
  return answer.get();
}

// Serves the handlers that take nothing but a rid. The command's name is a parameter of its own
// because one handler can stand behind two names, as with cancelling the body.
InvokeResult rid_call(void (*handler)(App&, const InvokeRequest&, tesselyn::platform::Respond), const char* command,
                      Json rid, std::chrono::milliseconds wait = 10s) {
  Answer answer;
  handler(plugin_test_app(), plugin_request(command, {{"rid", rid}}), answer.respond());
  return answer.get(wait);
}

// The rid is passed as Json, not as a number, so that tests can also send a string or a negative
// value.
InvokeResult send(Json rid) { return rid_call(tesselyn::platform::http_fetch_send, "plugin:http|fetch_send", rid); }
InvokeResult read_body(Json rid) {
  return rid_call(tesselyn::platform::http_fetch_read_body, "plugin:http|fetch_read_body", rid);
}
InvokeResult cancel(Json rid) { return rid_call(tesselyn::platform::http_fetch_cancel, "plugin:http|fetch_cancel", rid); }

std::string error_of(const InvokeResult& r) { return r.kind == Kind::error ? r.error : "<no error>"; }

// A body answer is its bytes and one byte more, 1 when the body ended with them.
std::string body_text(const InvokeResult& r) {
  // The bytes 'o', 'k', 1 give "ok". An answer with no bytes lacks even the end marker, so it is
  // no body answer, and stepping back from end() would not be valid there.
  return r.kind == Kind::bytes && !r.bytes.empty() ? std::string(r.bytes.begin(), r.bytes.end() - 1) : "<no body answer>";
}
bool body_ended(const InvokeResult& r) { return r.kind == Kind::bytes && !r.bytes.empty() && r.bytes.back() == 1; }

// The body read to its end or failure, as the page reads it.
struct WholeBody {
  // Keeps what arrived before a failure. `reads` counts the last call too, and `failure` stays
  // empty when the body ended as it should.
  std::string text;
  int reads = 0;
  std::string failure;
};
WholeBody read_whole(Json rid) {
  WholeBody whole;
  for (;;) {
    auto next = read_body(rid);
    ++whole.reads;
    // A marker other than 0 or 1 counts as a failure. The cap on the number of reads stops the
    // loop if the end never comes.
    if (next.kind != Kind::bytes || next.bytes.empty() || next.bytes.back() > 1 || whole.reads > 100) {
      whole.failure = next.kind == Kind::error ? next.error : "<not a body answer>";
      return whole;
    }
    whole.text += body_text(next);
    if (body_ended(next)) return whole;
  }
}

// Fetches `url` and reads the head; the request id, or null when either failed.
Json fetch_head(const std::string& url, const Json& allow, Json extra = Json::object()) {
  // The head itself is dropped; callers want only the rid, to read the body with. They test it for
  // null before going on.
  auto started = fetch(url, allow, std::move(extra));
  if (started.kind != Kind::json) return nullptr;
  auto head = send(started.value);
  return head.kind == Kind::json ? started.value : Json();
}

// Shows that each piece reaches the page as it arrives. A client that collected the whole body
// first would never answer the first read, because the server waits for that read before it sends
// more.
TEST(HttpPlugin, StreamsTheBodyInOrderWhileTheServerStillSends) {
  // Declared before the server, so they are still there while its handler waits on them.
  Gate second, end;
  LoopbackServer server([&](Connection& c) {
    ReceivedRequest request;
    if (!c.read_request(request)) return;
    // A chunked body has no stated length. The client learns that it is over only from the chunk
    // of size 0, which is held back until the second gate opens.
    c.write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
    c.write_chunk("data: first\n\n");
    second.wait();
    c.write_chunk("data: second\n\n");
    end.wait();
    c.write("0\r\n\r\n");
  });
  auto started = fetch(server.url("/api/events?channels=node"), allow_port(server.port()));
  ASSERT_EQ(started.kind, Kind::json) << started.error;
  Json rid = started.value;

  auto head = send(rid);
  ASSERT_EQ(head.kind, Kind::json) << head.error;
  EXPECT_EQ(head.value["status"], 200);
  EXPECT_EQ(head.value["statusText"], "OK");
  // The head gives back the full address, query included.
  EXPECT_EQ(head.value["url"], server.url("/api/events?channels=node"));
  EXPECT_EQ(head.value["rid"], rid);
  // Headers come as pairs of name and value, with the name spelled as the server sent it.
  EXPECT_NE(head.value["headers"].dump().find(R"(["Content-Type","text/event-stream"])"), std::string::npos);

  // The server holds back what follows each piece until its read arrived.
  auto first = read_body(rid);
  EXPECT_EQ(body_text(first), "data: first\n\n");
  // The marker is 0 here: the server has not ended the body, so the page must ask again.
  EXPECT_FALSE(body_ended(first));
  second.release();
  auto next = read_body(rid);
  EXPECT_EQ(body_text(next), "data: second\n\n");
  EXPECT_FALSE(body_ended(next));
  end.release();
  auto last = read_body(rid);  // the end alone: it came after the last bytes were read
  EXPECT_EQ(body_text(last), "");
  EXPECT_TRUE(body_ended(last));
  // The handle is gone once the body has ended.
  EXPECT_NE(error_of(read_body(rid)).find("no HTTP request with id"), std::string::npos);
}

TEST(HttpPlugin, PassesMethodHeadersAndBodyThrough) {
  RecordingServer recording("HTTP/1.1 201 Created\r\nContent-Length: 2\r\nX-Answer: yes\r\n\r\nok");
  auto& server = recording.server();
  Json headers = Json::array({Json::array({"Authorization", "Bearer secret-token"}),
                              Json::array({"Content-Type", "application/json"})});
  // The body is given as a list of byte values, and the server must receive the same bytes as its
  // five characters.
  auto started = fetch(server.url("/api/sessions?x=1"), allow_port(server.port()),
                       {{"method", "PATCH"}, {"headers", headers}, {"data", Json::array({123, 34, 97, 34, 125})}});
  ASSERT_EQ(started.kind, Kind::json) << started.error;
  auto head = send(started.value);
  ASSERT_EQ(head.kind, Kind::json) << head.error;
  EXPECT_EQ(head.value["status"], 201);
  EXPECT_EQ(read_whole(started.value).text, "ok");

  auto seen = recording.last();
  EXPECT_EQ(seen.method, "PATCH");
  EXPECT_EQ(seen.target, "/api/sessions?x=1");
  EXPECT_EQ(seen.header("Authorization"), "Bearer secret-token");
  EXPECT_EQ(seen.header("Content-Type"), "application/json");
  EXPECT_EQ(seen.body, "{\"a\"}");
  // An Expect header would ask the server for a go-ahead before the body is sent, and this server
  // gives none.
  EXPECT_FALSE(seen.has_header("Expect"));
}

// Builds its request by hand, because the fetch helper has no way to set the raw body.
TEST(HttpPlugin, PostWithoutContentTypeGetsNoneAddedAndRawBodyBytesWin) {
  RecordingServer recording("HTTP/1.1 204 No Content\r\n\r\n");
  auto& server = recording.server();
  Json config = {{"method", "POST"}, {"url", server.url("/api/shutdown")}, {"data", Json::array({1})}};
  auto request = plugin_request("plugin:http|fetch", {{"clientConfig", config}});
  // Both kinds of body are now present, `data` in the arguments and raw bytes in the request. The
  // raw bytes are the ones to be sent.
  request.body = {'r', 'a', 'w'};
  Answer answer;
  tesselyn::platform::http_fetch(plugin_test_app(), request, answer.respond(), allow_port(server.port()));
  auto started = answer.get();
  ASSERT_EQ(started.kind, Kind::json) << started.error;
  EXPECT_EQ(send(started.value).value["status"], 204);
  auto seen = recording.last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, "raw");
  // The page named no content type, so none may be made up for it, not even for a POST with a
  // body.
  EXPECT_FALSE(seen.has_header("Content-Type"));
}

TEST(HttpPlugin, CancellingTheBodyMidStreamClosesTheConnection) {
  // Atomic, because the server's handler writes it while the test reads it.
  std::atomic<bool> closed{false};
  Gate streaming;
  Gate left;
  LoopbackServer server([&](Connection& c) {
    ReceivedRequest request;
    if (!c.read_request(request)) return;
    c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    c.write_chunk("tick\n");
    streaming.release();
    // The result is stored before the gate opens, so whoever gets through `left` reads the final
    // value.
    closed = c.wait_for_close(60);  // an endless stream: nothing more until the client leaves
    left.release();
  });
  auto started = fetch(server.url("/api/events"), allow_port(server.port()));
  ASSERT_EQ(started.kind, Kind::json);
  ASSERT_EQ(send(started.value).kind, Kind::json);
  ASSERT_TRUE(streaming.wait());
  EXPECT_EQ(body_text(read_body(started.value)), "tick\n");

  Answer pending;  // a read that waits for a chunk that never comes
  tesselyn::platform::http_fetch_read_body(plugin_test_app(),
                                           plugin_request("plugin:http|fetch_read_body", {{"rid", started.value}}),
                                           pending.respond());
  // Makes sure the read is really waiting when the cancel arrives; otherwise the test would prove
  // nothing about a pending read.
  EXPECT_FALSE(pending.arrived_within(100ms));
  // The page has a separate command for cancelling a body; here its name goes with the same
  // handler as a plain cancel.
  auto cancelled = rid_call(tesselyn::platform::http_fetch_cancel, "plugin:http|fetch_cancel_body", started.value);
  EXPECT_EQ(cancelled.kind, Kind::json);
  // The waiting read has to be answered by the cancel, with an error. Left alone it would never
  // end, since the server sends nothing more.
  auto late = pending.get(3s);
  EXPECT_EQ(error_of(late), "the request was cancelled");
  ASSERT_TRUE(left.wait(90s)) << "the connection stayed open after cancelling";
  EXPECT_TRUE(closed) << "the connection stayed open after cancelling";
}

TEST(HttpPlugin, CancellingBeforeTheHeadRejectsTheWaitingSend) {
  Gate done;
  LoopbackServer server([&](Connection& c) {
    ReceivedRequest request;
    c.read_request(request);
    done.wait(5s);  // never answers
  });
  auto started = fetch(server.url("/slow"), allow_port(server.port()));
  ASSERT_EQ(started.kind, Kind::json);
  Answer head;
  tesselyn::platform::http_fetch_send(plugin_test_app(),
                                      plugin_request("plugin:http|fetch_send", {{"rid", started.value}}), head.respond());
  // The server has the request but stays silent, so the send is still waiting for a head.
  EXPECT_FALSE(head.arrived_within(200ms));
  EXPECT_EQ(cancel(started.value).kind, Kind::json);
  EXPECT_EQ(error_of(head.get(3s)), "the request was cancelled");
  // Lets the server's handler return now instead of sitting out its own limit of five seconds.
  done.release();
}

// Following the redirect unasked would send the request to an address the page did not name, so
// the 302 goes back to the page as it is.
TEST(HttpPlugin, RedirectsAreAnsweredNotFollowed) {
  std::atomic<int> requests{0};
  LoopbackServer server([&](Connection& c) {
    ReceivedRequest request;
    // Keeps serving the same connection, so a followed redirect would be counted and would get
    // "final" as its body.
    while (c.read_request(request)) {
      ++requests;
      if (request.target == "/start")
        c.write("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
      else
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfinal");
    }
  });
  auto started = fetch(server.url("/start"), allow_port(server.port()));
  auto head = send(started.value);
  ASSERT_EQ(head.kind, Kind::json) << head.error;
  EXPECT_EQ(head.value["status"], 302);
  EXPECT_NE(head.value["headers"].dump().find(R"(["Location","/elsewhere"])"), std::string::npos);
  auto body = read_whole(started.value);
  EXPECT_EQ(body.text, "");
  // The stated length is 0, so the body ends without bytes and without a failure.
  EXPECT_EQ(body.failure, "");
  EXPECT_EQ(requests, 1);
}

// Both servers would answer happily, with different bodies, so the text shows which one was
// reached.
TEST(HttpPlugin, IgnoresProxiesFromTheEnvironment) {
  RecordingServer proxy_recording("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nproxy");
  RecordingServer daemon("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ndaemon");
  auto& proxy = proxy_recording.server();
  auto& server = daemon.server();
  ScopedEnv lower("http_proxy", proxy.url());
  ScopedEnv upper("HTTP_PROXY", proxy.url());
  ScopedEnv all("ALL_PROXY", proxy.url());
  ScopedEnv none("no_proxy", std::nullopt);
  ScopedEnv none_upper("NO_PROXY", std::nullopt);
  auto started = fetch(server.url("/api/status"), allow_port(server.port()));
  ASSERT_EQ(send(started.value).kind, Kind::json);
  EXPECT_EQ(read_whole(started.value).text, "daemon");
  EXPECT_EQ(proxy.connections(), 0);
}

TEST(HttpPlugin, RefusedAddressesMakeNoConnection) {
  RecordingServer recording("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  auto& server = recording.server();
  const std::string port = std::to_string(server.port());
  // Two of these name this machine in another way, one changes the scheme and one adds a user. The
  // last two start just like the allowed address, but what follows the port turns that beginning
  // into something else, so comparing beginnings is not enough.
  const std::string refused[] = {
      "http://localhost:" + port + "/", "http://[::1]:" + port + "/",
      "https://127.0.0.1:" + port + "/", "http://user@127.0.0.1:" + port + "/",
      "http://127.0.0.1:" + port + ".evil.example/", "http://127.0.0.1:" + port + "@127.0.0.1:" + port + "/"};
  for (const auto& url : refused) {
    auto result = fetch(url, allow_port(server.port()));
    // The refusal comes from the fetch itself and repeats the address as it was given.
    EXPECT_EQ(error_of(result), "url not allowed on the configured scope: " + url);
  }
  // The permission set's own scope: only the daemon's port.
  const auto& daemon_scope = tesselyn::config::command_scope(2);
  EXPECT_EQ(fetch(server.url("/api/status"), daemon_scope).kind, Kind::error);
  // Every fetch above has ended; one that had reached the server was counted when the server took
  // it, before anything was answered or closed.
  EXPECT_EQ(server.connections(), 0);
}

TEST(HttpPlugin, ConnectionFailureRejectsTheSend) {
  int port;
  {
    // The server is gone at the end of this block. Its port is a valid number with nothing
    // listening on it any more.
    LoopbackServer gone([](Connection&) {});
    port = gone.port();
  }
  auto started = fetch("http://127.0.0.1:" + std::to_string(port) + "/api/status", allow_port(port));
  // The fetch still succeeds, because a failed connection is reported only by the send.
  ASSERT_EQ(started.kind, Kind::json);
  EXPECT_NE(error_of(send(started.value)).find("error sending request for url"), std::string::npos);
}

// If the end is already known when the last bytes are handed over, the page is spared one more
// call. In the streaming test the end came later and needed a read of its own.
TEST(HttpPlugin, TheReadThatBringsTheLastBytesAlsoEndsTheBody) {
  struct Case {
    const char* name;
    std::string answer;  // written whole at once
    std::string body;
  };
  // The end is known in three ways: 11 bytes were promised and have come; chunks of 3 and 2 bytes
  // are followed by the chunk of size 0; or nothing was promised at all.
  const Case cases[] = {
      {"a stated length", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"gpus\":[]}", R"({"gpus":[]})"},
      {"chunks up to the last", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", "abcde"},
      {"an empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
  };
  for (const auto& c : cases) {
    RecordingServer recording(c.answer);
    Json rid = fetch_head(recording.server().url("/api/telemetry"), allow_port(recording.server().port()));
    ASSERT_FALSE(rid.is_null()) << c.name;
    auto whole = read_whole(rid);
    EXPECT_EQ(whole.failure, "") << c.name;
    EXPECT_EQ(whole.text, c.body) << c.name;
    EXPECT_EQ(whole.reads, 1) << c.name;
    // Ended for the page, so released here: nothing is left to cancel.
    EXPECT_EQ(error_of(read_body(rid)), "no HTTP request with id " + rid.dump()) << c.name;
  }
}

TEST(HttpPlugin, AFailureInMidBodyComesAfterTheBytesBeforeIt) {
  LoopbackServer server([&](Connection& c) {
    ReceivedRequest request;
    // Promises 10 bytes, sends 4 and lets the connection go.
    if (c.read_request(request)) c.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf");
  });
  Json rid = fetch_head(server.url("/api/x"), allow_port(server.port()));
  ASSERT_FALSE(rid.is_null());
  auto whole = read_whole(rid);
  EXPECT_EQ(whole.text, "half");
  // The first read brings "half" without the end marker and the second brings the error. Reporting
  // the error at once would have lost the four bytes.
  EXPECT_EQ(whole.reads, 2);
  EXPECT_TRUE(whole.failure.starts_with("error reading a body from connection: ")) << whole.failure;
  // A failed body releases its number just as a finished one does.
  EXPECT_EQ(error_of(read_body(rid)), "no HTTP request with id " + rid.dump());
}

// Answers every request on a connection until the client leaves; a POST it may instead take
// without an answer, closing the connection.
class KeepingServer {
 public:
  // With `cut` the handler reads the POST and returns, so the client sees the connection close
  // where the answer should be.
  enum class Posts { answered, cut };
  explicit KeepingServer(Posts posts)
      : server_([this, posts](Connection& c) {
          ReceivedRequest request;
          while (c.read_request(request)) {
            if (request.method == "POST") {
              // Counted before the connection may be cut, so a POST that gets no answer counts as
              // well.
              ++posts_;
              if (posts == Posts::cut) return;
            }
            c.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
          }
        }) {}
  LoopbackServer& server() { return server_; }
  int posts() const { return posts_; }

  // One whole request; its body, or the failure of the send or the body.
  std::string request(const std::string& method) {
    auto started = fetch(server_.url("/api/x"), allow_port(server_.port()), {{"method", method}});
    if (started.kind != Kind::json) return started.error;
    auto head = send(started.value);
    if (head.kind != Kind::json) return head.error;
    auto whole = read_whole(started.value);
    // Text and failure share one return value, so a test can compare with "ok" and see the reason
    // when it differs.
    return whole.failure.empty() ? whole.text : whole.failure;
  }

 private:
  std::atomic<int> posts_{0};
  // Last for the same reason as in RecordingServer: its handler counts in posts_.
  LoopbackServer server_;
};

// A kept connection may turn out to be closed, and then the request has to be sent again. That
// does no harm for GET, PUT and DELETE, which have the same effect when repeated, but a POST could
// take effect twice.
TEST(HttpPlugin, RepeatableRequestsShareAKeptConnectionAndOthersGetTheirOwn) {
  KeepingServer keeping(KeepingServer::Posts::answered);
  // Each request reads its body to the end, which leaves the connection free for the next one.
  // Four requests therefore need one connection.
  for (const char* method : {"GET", "GET", "DELETE", "PUT"}) EXPECT_EQ(keeping.request(method), "ok") << method;
  EXPECT_EQ(keeping.server().connections(), 1);
  EXPECT_EQ(keeping.request("POST"), "ok");
  // The POST opened a second connection although the first was there to use.
  EXPECT_EQ(keeping.server().connections(), 2);
  EXPECT_EQ(keeping.posts(), 1);
}

TEST(HttpPlugin, AKeptConnectionTheDaemonClosedGivesWayToANewOne) {
  // One answer per connection, which then closes without saying so beforehand.
  std::atomic<int> answered{0};
  LoopbackServer server([&](Connection& c) {
    ReceivedRequest request;
    if (!c.read_request(request)) return;
    ++answered;  // before the answer, which the test waits for
    c.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  });
  // From the second round on, the client may still hold a connection the server has closed. It has
  // to notice that and open another, without the page seeing an error.
  for (int i = 0; i < 3; ++i) {
    Json rid = fetch_head(server.url("/api/telemetry"), allow_port(server.port()));
    ASSERT_FALSE(rid.is_null()) << i;
    EXPECT_EQ(read_whole(rid).text, "ok") << i;
  }
  // Three requests, three answers: none was lost and none was answered twice.
  EXPECT_EQ(answered, 3);
}

TEST(HttpPlugin, APostCutBeforeItsAnswerFailsAndIsNeverSentAgain) {
  KeepingServer keeping(KeepingServer::Posts::cut);
  ASSERT_EQ(keeping.request("GET"), "ok");  // leaves a kept connection behind
  EXPECT_NE(keeping.request("POST").find("error sending request for url"), std::string::npos);
  // The client cannot know whether the server acted on the POST before it closed, so it reports
  // the failure and leaves the decision to the page.
  EXPECT_EQ(keeping.posts(), 1);
  // The lost POST must not spoil the requests after it.
  EXPECT_EQ(keeping.request("GET"), "ok");
}

TEST(HttpPlugin, MalformedArgumentsAreRejected) {
  // The addresses in the cases below lie inside this scope, so it is the arguments that get them
  // refused. No server is needed.
  const Json allow = allow_port(9);
  struct Case {
    Json args;
    std::string expect;
  };
  // The expected text names the exact argument at fault, down to the field inside clientConfig.
  // The method with a space would break up the request line, and 256 is one more than a byte can
  // hold.
  const Case cases[] = {
      {Json::object(), "invalid args `clientConfig`"},
      {{{"clientConfig", "x"}}, "invalid args `clientConfig`"},
      {{{"clientConfig", {{"url", 5}}}}, "invalid args `clientConfig.url`"},
      {{{"clientConfig", {{"url", "http://127.0.0.1:9/"}, {"method", "GE T"}}}}, "invalid args `clientConfig.method`"},
      {{{"clientConfig", {{"url", "http://127.0.0.1:9/"}, {"headers", {{"X-A", "1\r\nX-B: 2"}}}}}},
       "invalid args `clientConfig.headers`"},
      {{{"clientConfig", {{"url", "http://127.0.0.1:9/"}, {"headers", {{"X A", "1"}}}}}},
       "invalid args `clientConfig.headers`"},
      {{{"clientConfig", {{"url", "http://127.0.0.1:9/"}, {"data", {1, 256}}}}}, "invalid args `clientConfig.data`"},
      {{{"clientConfig", {{"url", "http://127.0.0.1:9/"}, {"data", "text"}}}}, "invalid args `clientConfig.data`"},
  };
  for (const auto& c : cases) {
    Answer answer;
    tesselyn::platform::http_fetch(plugin_test_app(), plugin_request("plugin:http|fetch", c.args), answer.respond(),
                                   allow);
    EXPECT_NE(error_of(answer.get()).find(c.expect), std::string::npos) << c.args.dump();
  }
  // A string of digits and a negative number are bad arguments. 999999 is well formed but names
  // nothing, and so gets the other message.
  EXPECT_NE(error_of(send("7")).find("invalid args `rid`"), std::string::npos);
  EXPECT_NE(error_of(send(-1)).find("invalid args `rid`"), std::string::npos);
  EXPECT_EQ(error_of(send(999999)), "no HTTP request with id 999999");
  // A number that names another kind of native handle is not an HTTP request.
  auto other = tesselyn::platform::add_resource(plugin_test_app(), std::make_shared<int>(5));
  // The entry exists but holds an int, so the kind has to be checked as well as the number.
  EXPECT_EQ(error_of(read_body(other)), "no HTTP request with id " + std::to_string(other));
}

}  // namespace
