// The one gate for paths that reach the system. Win32 reads a path in ways its text does not
// show: "C:x" is relative to a per-drive current folder, "\\.\" names devices, "NUL" or "COM1"
// anywhere names a device, "a.txt:s" is a stream of a.txt, and trailing dots and spaces are
// dropped ("a.exe." opens a.exe). So a path is normalised where that keeps its meaning and
// refused where it does not.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tesselyn::windows {

// An absolute path, normalised: "/" becomes "\", repeated separators, "." and ".." are folded,
// a "\\?\" prefix of a drive or UNC path is dropped. Nothing for a relative, drive-relative or
// rooted-without-drive path, a device or volume path, a reserved device name, a stream, a name
// with trailing dots or spaces or with characters names cannot hold, and for text that is not
// UTF-8.
std::optional<std::wstring> system_path(std::string_view utf8);
std::optional<std::wstring> system_path(std::wstring_view path);
std::optional<std::wstring> system_path(const std::filesystem::path& path);

// The existing file or folder at `path` as the file system spells it: links followed, letter case
// and short (8.3) names as stored, so that two spellings of one file compare equal. Nothing when
// it cannot be opened.
std::optional<std::wstring> final_path(std::wstring_view path);

// Whether `name` (one path component) is a device name (CON, NUL, COM1, "nul.txt", ...).
bool is_reserved_name(std::wstring_view name);

}  // namespace tesselyn::windows
