// The page's file reads and writes on Windows, as plain results (the bytes or the failure's
// text); page_files.cpp wraps them into the answers the page gets.
#pragma once

#include "platform/backend/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tesselyn::platform {

// An open file of the page. A whole-file write goes to `temp` and replaces `target` only when
// the page closes the file; released otherwise (the page went away), the old file stays.
struct OpenFile {
  int fd = -1;
  TempBeside temp;
  std::string target;
  ~OpenFile();
};

}  // namespace tesselyn::platform

namespace tesselyn::windows {

// A regular file's bytes (links followed), at most kMaxReadFileBytes.
std::variant<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path);

// Through a temporary file beside it; a folder is never replaced, a link is replaced itself.
std::optional<std::string> replace_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Appends to a regular file (made when missing), never through a link.
std::optional<std::string> append_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tesselyn::windows
