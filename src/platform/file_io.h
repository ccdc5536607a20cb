// Writing files so that a failure never leaves a half-written one: whole buffers, a temporary
// file beside the target, synced, then renamed over it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tesselyn::platform {

// Writes every byte, retrying after interruptions; false (errno set) on failure.
bool write_all(int fd, std::span<const std::uint8_t> bytes);
bool write_all(int fd, std::string_view text);

// A new, empty file in the target's folder, named after the target, for its replacement.
struct TempBeside {
  int fd = -1;
  std::string path;
};

// The temporary file, or the system's error text. `mode` is given to it now, so that a file
// replacing the target keeps the target's permission bits.
std::optional<TempBeside> create_temp_beside(const std::string& target, mode_t mode, std::string& error);

// The permission bits a replacement of `target` gets: the target's own when it is a regular file,
// else those of a new file under the process's umask.
mode_t replacement_mode(const std::string& target);

// Syncs and closes `temp`, renames it over `target` (a link there is replaced, never followed)
// and syncs the folder; on failure the temporary file is removed and the target is unchanged.
// Answers the system's error text, or nothing on success.
std::optional<std::string> commit_temp(TempBeside& temp, const std::string& target);

// Closes and removes a temporary file that will not be committed.
void discard_temp(TempBeside& temp);

}  // namespace tesselyn::platform
