// One instance per user and session: a named mutex says whether the first instance runs, a
// named pipe carries a later start's arguments to it. Both names carry the user's SID; the pipe
// admits this user alone, and each side checks that the process at the other end runs as this
// user, so a pipe made first by someone else (squatted) receives nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tesselyn::platform::windows {

struct InstanceNames {
  std::wstring mutex;  // in the session's namespace ("Local\...")
  std::wstring pipe;   // "\\.\pipe\...", with the session's number
};

// The names for `identifier`; a `suffix` keeps tests apart from each other and from the program.
std::optional<InstanceNames> instance_names(const std::string& identifier, const std::string& suffix = "");

enum class InstanceRole {
  first,        // listening for later starts
  handed_over,  // a running instance took the arguments: this process should end
  alone,        // nothing to coordinate with (or a squatted pipe): run without handing over
};

// A later start's arguments and working folder (UTF-8), on the listener's thread.
using HandoverReceiver = std::function<void(std::vector<std::string> args, std::string cwd)>;

// Hands `args` and `cwd` to the running instance, or becomes the first one and passes every later
// start to `receiver`. A handover larger than 64 KiB, or whose arguments take longer than 5 s to
// arrive, is dropped (the second start tries again while the first instance exists); a first
// instance that took the arguments is never handed them twice. The handles are not inheritable.
InstanceRole claim_instance(const InstanceNames& names, const std::vector<std::string>& args, const std::string& cwd,
                            HandoverReceiver receiver);

// Closes the mutex and the pipe (a restart does this first, or the new process would hand over
// to us); waits for the listener to stop.
void release_single_instance();

}  // namespace tesselyn::platform::windows
