/*
 * Builds the ordered list of paths where the daemon's executable may be, starting from where the
 * running program itself lies. The program's folder gives the resource folder, both are searched
 * for a shipped copy, and a copy found there can be handed on as the first candidate. One overload
 * of daemon_candidates reads HOME and PATH and passes them to the other, which works from its
 * arguments. Only the shipped copy is checked for existence here.
 */
#include "platform/linux/daemon_candidates.h"

#include <cstdlib>

#include "platform/backend/folders.h"
#include "platform/linux/console_tool.h"

namespace tesselyn::agent {

namespace fs = std::filesystem;

std::optional<fs::path> find_shipped_copy(const std::optional<fs::path>& program_folder,
                                          const std::optional<fs::path>& resource_folder) {
  for (const auto& folder : {program_folder, resource_folder}) {
    if (!folder) continue;
    // With an error code, a missing or unreadable path counts as no match instead of throwing.
    std::error_code ec;
    const fs::path copy = *folder / DAEMON_EXECUTABLE;
    if (fs::is_regular_file(copy, ec)) return copy;
  }
  return std::nullopt;
}

std::vector<fs::path> daemon_candidates(const std::optional<fs::path>& shipped, const char* home,
                                        const char* path_value) {
  std::vector<fs::path> candidates;
  if (shipped) candidates.push_back(*shipped);
  // An empty HOME would turn these into paths below the current folder.
  if (home && *home) {
    candidates.push_back(fs::path(home) / ".tesselyn" / "bin" / DAEMON_EXECUTABLE);
    candidates.push_back(fs::path(home) / ".local" / "bin" / DAEMON_EXECUTABLE);
  }
  candidates.emplace_back("/usr/local/bin/tesselyn");
  for (const auto& folder : absolute_path_folders(path_value)) candidates.push_back(fs::path(folder) / DAEMON_EXECUTABLE);
  return candidates;
}

std::optional<fs::path> program_folder() {
  const auto program = platform::program_file();
  if (!program || !program->has_parent_path()) return std::nullopt;
  return program->parent_path();
}

// A program in /opt/x/bin gives /opt/x/lib/tesselyn-desktop, whether or not that folder exists.
std::optional<fs::path> resource_folder() {
  const auto folder = program_folder();
  if (!folder || !folder->has_parent_path()) return std::nullopt;
  return folder->parent_path() / "lib" / "tesselyn-desktop";
}

std::optional<fs::path> shipped_daemon_copy() { return find_shipped_copy(program_folder(), resource_folder()); }

std::vector<fs::path> daemon_candidates(const std::optional<fs::path>& shipped) {
  return daemon_candidates(shipped, std::getenv("HOME"), std::getenv("PATH"));
}

}  // namespace tesselyn::agent
