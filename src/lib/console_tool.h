// Runs a command-line tool in the background and folds its outcome into one plain value.
// No shell is involved: the program and each argument reach the tool exactly as given.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesselyn {

// The tool's standard output, present only when it exited with code 0 within `timeout_seconds`
// and wrote valid UTF-8 (returned exactly as written, line ends included).
std::optional<std::string> run_hidden_capture(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              unsigned timeout_seconds);

// True only when the tool exited with code 0 within `timeout_seconds`.
bool run_hidden_status(const std::string& program, const std::vector<std::string>& arguments,
                       unsigned timeout_seconds);

// The folders of a PATH value that may be searched: absolute ones only, in order. Empty and
// relative entries would name the current folder, where a planted tool must never be found.
std::vector<std::string> absolute_path_folders(const char* path_value);

// Where a bare tool name resolves: the first executable regular file of that name in the
// searchable PATH folders. A name with a slash is returned unchanged.
std::optional<std::string> resolve_tool(const std::string& program);

}  // namespace tesselyn
