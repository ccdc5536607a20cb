// Whole-file reads and writes of the few small text files the program keeps for the user.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tesselyn {

// The file's bytes when they can be read and are valid UTF-8.
std::optional<std::string> read_utf8_file(const std::filesystem::path& path);

// Creates or truncates `path` with `bytes`; answers the system's error text on failure.
std::optional<std::string> write_small_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tesselyn
