// Where the daemon's executable may be: the copy shipped with the application first, then the
// places a user or a package puts it (Linux: ~/.tesselyn/bin, ~/.local/bin, /usr/local/bin and the
// PATH, for `tesselyn`; Windows: the same idea for `tesselyn.exe`).
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace tesselyn::agent {

// The copy shipped with the application, when it is there.
std::optional<std::filesystem::path> shipped_daemon_copy();

// The candidates in search order, `shipped` first. Paths may repeat or not exist; callers filter
// where they use them.
std::vector<std::filesystem::path> daemon_candidates(const std::optional<std::filesystem::path>& shipped);

}  // namespace tesselyn::agent
