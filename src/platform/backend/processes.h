// The processes of this computer: listing them with their command lines, ending one, starting
// one that outlives us, and starting this program again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tesselyn::platform {

using ProcessId = std::uint32_t;

struct ProcessEntry {
  ProcessId pid = 0;
  std::vector<std::string> arguments;               // the argument vector, program name first
  std::optional<std::filesystem::path> executable;  // unknown for other users' processes
};

// Every process we can see; those that vanish while we look are left out.
std::vector<ProcessEntry> list_processes();

// Ends the process at once (it cannot refuse); failures are ignored.
void end_process(ProcessId pid);

// Starts `program` with `arguments`, detached: no console window, standard streams on the null
// device, nothing of ours inherited, not our child (it never becomes a zombie of ours). False
// when the program could not be run.
bool start_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Starts this program again with the same arguments and ends this process (Linux: replaces the
// process image with the AppImage when it runs from one, else with its own file, also when an
// update replaced it; nothing of ours is inherited). Returns only on failure, with the reason.
std::string restart_program();

}  // namespace tesselyn::platform
