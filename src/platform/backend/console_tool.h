// Runs a console tool hidden (no window, no shell: the program and each argument reach it
// exactly as given; Windows: CreateProcess with CREATE_NO_WINDOW and quoted arguments) and folds
// its outcome into one plain value. Standard input and error are the null device; the tool
// inherits nothing else of ours. A tool still running at the time-out is killed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesselyn {

// The tool's standard output, present only when it exited with code 0 within `timeout_seconds`
// and wrote valid UTF-8 (returned exactly as written, line ends included; at most 1 MiB).
std::optional<std::string> run_hidden_capture(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              unsigned timeout_seconds);

// True only when the tool exited with code 0 within `timeout_seconds`.
bool run_hidden_status(const std::string& program, const std::vector<std::string>& arguments,
                       unsigned timeout_seconds);

}  // namespace tesselyn
