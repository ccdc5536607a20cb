// Making sure the right daemon answers: a leftover scheduled task is removed, an outdated daemon
// is asked to stop (and ended when it will not), and the right executable is started. The
// algorithm runs over a record of operations, so that the program binds the real ones and
// tests can follow every step.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "agent/daemon_link.h"
#include "platform/backend/processes.h"

namespace tesselyn::platform {
struct App;
}

namespace tesselyn::agent {

using std::filesystem::path;
using platform::ProcessEntry;
using platform::ProcessId;

struct SupervisionOps {
  std::function<std::optional<StatusAnswer>()> fetch_status;
  std::function<bool()> request_shutdown;
  std::function<bool(const std::string& program, const std::vector<std::string>& arguments, unsigned timeout_seconds)>
      run_status;
  std::function<std::optional<std::string>(const std::string& program, const std::vector<std::string>& arguments,
                                           unsigned timeout_seconds)>
      run_capture;
  std::function<std::optional<path>()> shipped_copy;
  std::function<std::vector<path>(const std::optional<path>& shipped)> candidates;
  std::function<bool(const path&)> is_regular_file;
  std::function<std::optional<path>(const path&)> canonical;
  std::function<std::vector<ProcessEntry>()> list_processes;
  std::function<void(ProcessId)> end_process;
  std::function<bool(const path&)> start_detached;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// Serialises whole supervision runs; nothing else takes it.
std::mutex& daemon_control_lock();

// True when a daemon answers at the end of the run (of the shipped copy's version, when an
// outdated one had to be replaced).
bool ensure_daemon_running(const SupervisionOps& ops);

// Starts `program agent` and polls for an answer; with `expected_version`, only a daemon of
// that version counts.
bool start_daemon(const SupervisionOps& ops, const path& program,
                  const std::optional<std::string>& expected_version = std::nullopt);

// The operations of the running program: the daemon link, the console-tool runner, the
// process list.
SupervisionOps production_supervision_ops();

// The body of the `ensure_agent_running` host command; blocks for many seconds.
bool ensure_daemon_running(platform::App& app);

}  // namespace tesselyn::agent
