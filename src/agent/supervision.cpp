/*
 * Gets a daemon answering, working only through the SupervisionOps it is given.
 * ensure_daemon_running holds the lock for the whole run, clears the scheduled task, then asks for
 * the status. With no answer it starts the first candidate that exists; with one, it compares
 * versions with the shipped copy and replaces the daemon only when they differ. Whether a daemon
 * is down or up is judged by polling fetch_status.
 */
#include "agent/supervision.h"

#include <set>
#include <thread>

#include "base/utf8_path.h"
#include "base/utf8_text.h"
#include "platform/backend/console_tool.h"
#include "platform/backend/daemon_candidates.h"

namespace tesselyn::agent {
namespace {

using namespace std::chrono_literals;

const std::string scheduled_task = "Tesselyn Daemon";

// Sleeps and asks, up to `times`; true at the first answer that finds the daemon down.
bool poll_until_down(const SupervisionOps& ops, int times, std::chrono::milliseconds period) {
  for (int i = 0; i < times; ++i) {
    // Sleeping comes first, so even a daemon that is already down costs one period.
    ops.sleep(period);
    if (!ops.fetch_status()) return true;
  }
  return false;
}

void remove_scheduled_task(const SupervisionOps& ops) {
  // A failed query is taken as no such task, which skips the wait below as well.
  if (!ops.run_status("schtasks", {"/Query", "/TN", scheduled_task}, 10)) return;
  ops.run_status("schtasks", {"/End", "/TN", scheduled_task}, 10);
  ops.run_status("schtasks", {"/Delete", "/TN", scheduled_task, "/F"}, 10);
  // Gives the task's daemon 20 × 250 ms, 5 s of sleeping, to go before the caller asks for the
  // status; running out of tries is not an error.
  poll_until_down(ops, 20, 250ms);
}

// The first line of the `version` output, trimmed.
std::string version_line(const std::string& output) {
  std::string line = output.substr(0, output.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return trim_white_space(line);
}

// Ends every daemon process started from one of the candidates.
void end_candidate_daemons(const SupervisionOps& ops, const std::vector<path>& candidates) {
  std::set<path> canonical_candidates;
  for (const auto& candidate : candidates) {
    // Both sides are resolved to canonical paths, so a daemon started through a symbolic link
    // still matches; candidates that do not resolve drop out.
    if (auto canonical = ops.canonical(candidate)) canonical_candidates.insert(*canonical);
  }
  if (canonical_candidates.empty()) return;
  for (const auto& process : ops.list_processes()) {
    // Requires `agent` as the first argument, so other runs of the same executable, such as
    // `version`, are left alone.
    if (process.arguments.size() < 2 || process.arguments[1] != "agent" || !process.executable) continue;
    const auto executable = ops.canonical(*process.executable);
    if (executable && canonical_candidates.count(*executable)) ops.end_process(process.pid);
  }
}

// Asks the outdated daemon to stop, waits, and ends it when it still answers.
void stop_outdated_daemon(const SupervisionOps& ops, const std::vector<path>& candidates) {
  if (ops.request_shutdown() && poll_until_down(ops, 20, 250ms)) return;
  // Reached when the request failed or 5 s were not enough; another 8 × 250 ms, 2 s, may pass
  // before processes are ended.
  if (poll_until_down(ops, 8, 250ms)) return;
  end_candidate_daemons(ops, candidates);
  poll_until_down(ops, 10, 300ms);
}

}  // namespace

std::mutex& daemon_control_lock() {
  static std::mutex lock;
  return lock;
}

bool start_daemon(const SupervisionOps& ops, const path& program, const std::optional<std::string>& expected_version) {
  if (!ops.start_detached(program)) return false;
  for (int i = 0; i < 30; ++i) {
    ops.sleep(500ms);
    const auto status = ops.fetch_status();
    // While an old daemon still answers "1.1.0" and "1.2.0" is expected, polling goes on. The
    // expected text is not trimmed here, so callers must pass it trimmed.
    if (status && (!expected_version || trim_white_space(status->daemon_version) == *expected_version)) return true;
  }
  return false;
}

bool ensure_daemon_running(const SupervisionOps& ops) {
  // Released on every way out, an unwinding panic included, so a failed run blocks no later one.
  std::lock_guard hold(daemon_control_lock());
  remove_scheduled_task(ops);
  const auto shipped = ops.shipped_copy();
  const auto candidates = ops.candidates(shipped);

  auto status = ops.fetch_status();
  // A second try, so that one lost answer does not start another daemon.
  if (!status) status = ops.fetch_status();

  if (!status) {
    for (const auto& candidate : candidates) {
      // Only the first existing candidate is tried; if it fails to start, the run fails.
      if (ops.is_regular_file(candidate)) return start_daemon(ops, candidate);
    }
    return false;
  }
  if (!shipped) return true;
  const auto output = ops.run_capture(utf8_of(*shipped), {"version"}, 5);
  // When the shipped version cannot be learned, the running daemon is kept.
  if (!output) return true;
  const std::string shipped_version = version_line(*output);
  // Both sides trimmed: a daemon that reports "1.0.0 " is the same release as "1.0.0".
  if (shipped_version.empty() || trim_white_space(status->daemon_version) == shipped_version) return true;

  stop_outdated_daemon(ops, candidates);
  return start_daemon(ops, *shipped, shipped_version);
}

SupervisionOps production_supervision_ops() {
  SupervisionOps ops;
  ops.fetch_status = [] { return fetch_status(); };
  ops.request_shutdown = [] { return request_daemon_shutdown(); };
  ops.run_status = run_hidden_status;
  ops.run_capture = run_hidden_capture;
  ops.shipped_copy = shipped_daemon_copy;
  ops.candidates = [](const std::optional<path>& shipped) { return daemon_candidates(shipped); };
  ops.is_regular_file = [](const path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
  };
  ops.canonical = [](const path& file) -> std::optional<path> {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(file, ec);
    if (ec) return std::nullopt;
    return canonical;
  };
  ops.list_processes = platform::list_processes;
  ops.end_process = platform::end_process;
  ops.start_detached = [](const path& program) { return platform::start_detached(program, {"agent"}); };
  ops.sleep = [](std::chrono::milliseconds period) { std::this_thread::sleep_for(period); };
  return ops;
}

bool ensure_daemon_running(platform::App&) { return ensure_daemon_running(production_supervision_ops()); }

}  // namespace tesselyn::agent
