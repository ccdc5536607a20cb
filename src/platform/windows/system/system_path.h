// The one gate for paths that reach the system: the text rules of base/windows_path.h, in the
// system's UTF-16.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tesselyn::platform::windows {

// The path `normal_windows_path` makes of `path`; nothing where it refuses, and for text that is
// not UTF-8 or UTF-16 (an unpaired surrogate).
std::optional<std::wstring> system_path(std::string_view utf8);
std::optional<std::wstring> system_path(std::wstring_view path);
std::optional<std::wstring> system_path(const std::filesystem::path& path);

// The existing file or folder at `path` as the file system spells it: links followed, letter case
// and short (8.3) names as stored, so that two spellings of one file compare equal. Nothing when
// it cannot be opened.
std::optional<std::wstring> final_path(std::wstring_view path);

}  // namespace tesselyn::platform::windows
