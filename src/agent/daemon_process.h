// The processes of the daemon: listing them through /proc, ending one, and starting one that
// outlives us.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tesselyn::agent {

struct ProcessEntry {
  pid_t pid = 0;
  std::vector<std::string> arguments;                // the argument vector, program name first
  std::optional<std::filesystem::path> executable;   // unknown for other users' processes
};

// Every process we can see; those that vanish while we look are left out.
std::vector<ProcessEntry> list_processes();

// Ends the process at once (it cannot refuse); failures are ignored.
void end_process(pid_t pid);

// Starts `program agent` in a session of its own, with the standard streams on the null device,
// no other descriptor of ours and default signal handling, and lets go of it: it is not our
// child and never becomes a zombie of ours. False when the program could not be run.
bool start_detached(const std::filesystem::path& program);

}  // namespace tesselyn::agent
