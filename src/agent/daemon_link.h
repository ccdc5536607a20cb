// The native side's channel to the Tesselyn daemon on the loopback address: its control token,
// its status, ending every session and asking it to shut down. Nothing is kept between calls:
// each reads the token again and builds a client of its own. All but `read_control_token`
// block on the network and are called off the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/http_client.h"

namespace tesselyn::agent {

inline constexpr const char* DAEMON_BASE_URL = "http://127.0.0.1:36121";

// Where and how patiently the daemon is asked.
using DaemonEndpoint = LoopbackEndpoint;

// The daemon's fixed address. Test builds alone let TESSELYN_TEST_DAEMON_URL point it at a
// stand-in, so tests running side by side each talk to their own.
DaemonEndpoint daemon_endpoint();

// $HOME/.tesselyn/control-token, trimmed of Unicode white space; none when HOME is unset or
// empty, the file cannot be read, is not UTF-8, is blank, or holds a control character (which
// could break out of the Authorization header it travels in).
std::optional<std::string> read_control_token();

// What the native side reads of the daemon's status answer.
struct StatusAnswer {
  std::string daemon_version;
  bool operator==(const StatusAnswer&) const = default;
};

// One JSON object and nothing but white space after it; `daemonVersion`, when present, is a
// string and appears once. Anything else does not decode.
std::optional<StatusAnswer> decode_status_answer(std::string_view body);

// GET /api/status without a token; none means the daemon is not reachable.
std::optional<StatusAnswer> fetch_status();
std::optional<StatusAnswer> fetch_status(const DaemonEndpoint& endpoint);

// POST /api/sessions/terminate-all with the token; nothing is sent without one and the answer
// is ignored.
void terminate_all_sessions();
void terminate_all_sessions(const DaemonEndpoint& endpoint);

// POST /api/shutdown with the token; true only when the daemon answered 200 to 299.
bool request_daemon_shutdown();
bool request_daemon_shutdown(const DaemonEndpoint& endpoint);

// The exit path's request: asks for shutdown, ignores the answer, then sets `done`.
void shutdown_and_signal(const std::shared_ptr<std::atomic<bool>>& done);

}  // namespace tesselyn::agent
