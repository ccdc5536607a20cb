// The page's file reads and appends on Windows, as plain results (the bytes or the failure's
// text); page_files.cpp wraps them into the answers the page gets.
#pragma once

#include "platform/backend/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tesselyn::platform::windows {

// A regular file's bytes (links followed), at most kMaxReadFileBytes.
std::variant<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path);

// Appends to a regular file (made when missing), never through a link.
std::optional<std::string> append_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tesselyn::platform::windows
