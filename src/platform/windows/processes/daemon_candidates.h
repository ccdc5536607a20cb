// Where the daemon's executable may be on Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tesselyn::platform::windows {

// `tesselyn.exe` in the folder of the program's own file `program` (the resource folder is the
// same folder here), when it is a regular file (links followed) other than `program` itself.
std::optional<std::filesystem::path> find_shipped_copy(const std::optional<std::filesystem::path>& program);

// The candidates in search order: the shipped copy, `profile`\.tesselyn\bin\tesselyn.exe and
// `profile`\.local\bin\tesselyn (when there is a profile folder), then tesselyn.exe in every
// absolute folder of the PATH value (";"-separated, quotes around an entry allowed). Relative
// entries are skipped, and so is the Unix folder /usr/local/bin, which here would be a folder
// of whatever drive is current; so is every candidate that is the program's own file `program`
// under any name that reaches it (letter case, short names, links).
// Existing files are spelled as the file system stores them, so they compare equal with the
// executable a process listing reports.
std::vector<std::filesystem::path> daemon_candidates(const std::optional<std::filesystem::path>& shipped,
                                                     const std::optional<std::filesystem::path>& profile,
                                                     const std::optional<std::string>& path_value,
                                                     const std::optional<std::filesystem::path>& program);

}  // namespace tesselyn::platform::windows
