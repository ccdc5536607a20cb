// Where the daemon's executable may be on Linux.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/daemon_candidates.h"

namespace tesselyn::agent {

inline constexpr const char* DAEMON_EXECUTABLE = "tesselyn";

// The first of `tesselyn` beside the program and `tesselyn` in the resource folder that is a
// regular file (links followed); either folder may be unknown.
std::optional<std::filesystem::path> find_shipped_copy(const std::optional<std::filesystem::path>& program_folder,
                                                       const std::optional<std::filesystem::path>& resource_folder);

// The candidates in search order: the shipped copy, ~/.tesselyn/bin, ~/.local/bin (when `home`
// is set and not empty), /usr/local/bin, then every absolute folder of `path_value`. Paths may
// repeat or not exist; callers filter where they use them.
std::vector<std::filesystem::path> daemon_candidates(const std::optional<std::filesystem::path>& shipped,
                                                     const char* home, const char* path_value);

// The running program's folder, and the resource folder that a package installs beside it
// (<prefix>/lib/tesselyn-desktop for a program in <prefix>/bin).
std::optional<std::filesystem::path> program_folder();
std::optional<std::filesystem::path> resource_folder();

}  // namespace tesselyn::agent
