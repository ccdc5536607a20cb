// The updater's HTTPS requests through WinHTTP: certificates are checked by the system (a server
// whose authority nobody trusts gets nothing and yields a network failure), plain http is never
// fetched, and a server that never answers ends at the time-out.
#include <gtest/gtest.h>

#include <fstream>

#include "hostile_listener.h"
#include "host_https_server.h"
#include "platform/updater/update_fetch.h"

namespace {

using tesselyn::updater::FetchSettings;
using tesselyn::updater::FetchSink;
using windows_test::HostileListener;

// What reached the sink. `started` turns true as soon as the sink's first callback runs, even when
// no byte follows, so a refused connection can be told from an empty body.
struct Received {
  bool started = false;
  std::string body;
};

// Runs one request whose two sink callbacks write straight into `received`, captured by reference,
// so a test reads there what arrived before any failure.
tesselyn::updater::FetchResult fetch(const std::string& url, Received& received, long timeout_seconds = 20) {
  FetchSettings settings;
  settings.timeout_seconds = timeout_seconds;
  FetchSink sink{[&](std::optional<std::uint64_t>) { received.started = true; },
                 [&](std::span<const std::uint8_t> chunk) {
                   received.body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                   return true;
                 }};
  return tesselyn::updater::fetch_https(url, settings, sink);
}

TEST(WindowsUpdaterFetch, AServerNobodyTrustsIsRefused) {
  windows_test::HostHttpsServer server;
  ASSERT_GT(server.port(), 0) << "the host's HTTPS server did not start";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the request is made.
  std::ofstream(server.files() / "package.msi", std::ios::binary) << "package";
  Received received;
  auto result = fetch(server.url("/package.msi"), received);
  EXPECT_EQ(result.error, "network request failed: the server's certificate or secure connection was refused");
  // The refusal has to come before the sink is called at all, not merely before the first body
  // byte.
  EXPECT_FALSE(received.started);
  EXPECT_EQ(received.body, "");
}

TEST(WindowsUpdaterFetch, PlainHttpIsNeverFetched) {
  HostileListener listener([](auto&, SOCKET c, auto&) { HostileListener::send_text(c, windows_test::http_answer("200 OK", "x")); });
  Received received;
  auto result = fetch(listener.url("/package.msi"), received);
  EXPECT_EQ(result.error, "network request refused: only https addresses are fetched");
  // The listener would answer 200 with "x" if it were reached; a count of zero shows the address
  // is refused before a socket is opened.
  EXPECT_EQ(listener.connections(), 0);
}

TEST(WindowsUpdaterFetch, AServerThatNeverAnswersEndsAtTheTimeOut) {
  HostileListener silent([](HostileListener& self, SOCKET, auto&) { self.stall(); });
  Received received;
  const auto started = std::chrono::steady_clock::now();
  auto result = fetch("https://127.0.0.1:" + std::to_string(silent.port()) + "/m.json", received, 1);
  EXPECT_EQ(result.error, "network request failed: the operation timed out");
  // Five seconds leaves slack over the one second asked for, yet stays well under the helper's
  // default of 20, so a time-out setting that was ignored would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

}  // namespace
