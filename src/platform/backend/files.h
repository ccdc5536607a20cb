// Files, with the system's own calls: writing so that a failure never leaves a half-written
// file (whole buffers, a temporary file beside the target, synced, then renamed over it), and
// the page's file plugin's reads and writes. Paths are UTF-8. A file descriptor is the C
// runtime's (POSIX on Linux, the CRT's on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/app.h"

namespace tesselyn::platform {

// Writes every byte, retrying after interruptions; false (errno set) on failure.
bool write_all(int fd, std::span<const std::uint8_t> bytes);
bool write_all(int fd, std::string_view text);

// Pushes what was written to `fd` through to the disk; false (errno set) on failure.
bool sync_file(int fd);

// A new, empty file in the target's folder, named after the target, for its replacement. Such
// files a write left behind (the program ended before it finished) are removed by the next
// write to the same target.
struct TempBeside {
  int fd = -1;
  std::string path;
  std::string identity = {};  // the file's own on its disk, claimed while it is written (path_claims.h)
};

// The temporary file, or the system's error text. `mode` is given to it now, so that a file
// replacing the target keeps the target's permission bits.
Result<TempBeside> create_temp_beside(const std::string& target, unsigned mode);

// The permission bits a replacement of `target` gets: the target's own when it is a regular file,
// else those of a new file under the process's umask.
unsigned replacement_mode(const std::string& target);

// Syncs and closes `temp`, renames it over `target` (a link there is replaced, never followed)
// and syncs the folder; on failure (the system's error text) the temporary file is removed and
// the target is unchanged.
Done commit_temp(TempBeside& temp, const std::string& target);

// Closes and removes a temporary file that will not be committed.
void discard_temp(TempBeside& temp);

// Writes a new file readable by this user only; nothing happens when anything (a file, a link)
// is at `path` already. False when it was not written.
bool write_new_private_file(const std::filesystem::path& path, std::string_view bytes);

// The whole file when it is a regular file that can be read; a folder, pipe or device fails at
// once, without blocking.
std::optional<std::string> read_regular_file(const std::string& path);

// The page's files. Every failure is the text the page receives.

// A whole file crosses the bridge as one Base64 text: more than this a desktop web view does not
// bear without seconds of stalls and a gigabyte of memory (larger files go through open handles).
inline constexpr std::size_t kMaxReadFileBytes = 64u * 1024 * 1024;

// Regular files only, at most kMaxReadFileBytes.
InvokeResult read_whole_file(const std::string& path);
// Appends to a regular file (made when missing), never through a link.
InvokeResult append_to_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

struct FileOpenOptions {
  bool read = false, write = false, append = false, truncate = false, create = false, create_new = false;
};

// Done when `path` may be replaced by a whole-file write the options ask for; else why not (a
// file there already for create_new, none without create, something other than a file or a link,
// a path the system cannot use), worded for `verb` ("write", "open").
Done check_whole_write(const std::string& verb, const std::string& path, const FileOpenOptions& options);

// Opens a regular file in place as the options ask, never writing through a link: its
// descriptor, or the failure.
Result<int> open_page_file(const std::string& path, const FileOpenOptions& options);

// The system's words for the last failure of this thread.
std::string last_error_text();

void close_file(int fd);

}  // namespace tesselyn::platform
