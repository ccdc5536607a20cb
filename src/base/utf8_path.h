// Paths as UTF-8 text and back, the same on every system (a Windows path holds UTF-16, so
// `path.string()` and `path(std::string)` would go through the ANSI code page there).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tesselyn {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tesselyn
