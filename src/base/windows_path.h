// Windows path text, read by the rules Win32 applies to it, as plain UTF-8 so that the rules can
// be checked on any system. Win32 reads a path in ways its text does not show: "C:x" is relative
// to a per-drive current folder, "\\.\" names devices, "NUL" or "COM1" anywhere names a device,
// "a.txt:s" is a stream of a.txt, and trailing dots and spaces are dropped ("a.exe." opens
// a.exe). So a path is normalised where that keeps its meaning and refused where it does not.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tesselyn {

// An absolute path, normalised: "/" becomes "\", repeated separators, "." and ".." are folded,
// a "\\?\" prefix of a drive or UNC path is dropped and the drive letter is upper case. Nothing
// for a relative, drive-relative or rooted-without-drive path, a device or volume path, a
// reserved device name, a stream, a name with trailing dots or spaces or with characters names
// cannot hold, ".." above the root, and for text that is not UTF-8.
std::optional<std::string> normal_windows_path(std::string_view path);

// The length of the root of a path `normal_windows_path` answered: 2 for "C:", the whole of
// "\\server\share" for a UNC path. What follows the root is empty or "\" and names.
std::size_t windows_root_length(std::string_view normal);

// Whether `name` (one path component) is a device name (CON, NUL, COM1, "nul.txt", ...).
bool is_reserved_windows_name(std::string_view name);

}  // namespace tesselyn
