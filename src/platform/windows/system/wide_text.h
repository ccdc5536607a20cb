// UTF-8, which the shared code speaks, and UTF-16, which the system speaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tesselyn::platform::windows {

// Nothing when `text` is not valid UTF-8: a bad byte must not become some other file's name.
std::optional<std::wstring> to_wide(std::string_view text);

// For texts already checked or only passed along (addresses, header lines): a bad byte becomes
// U+FFFD instead of failing.
std::wstring to_wide_lossy(std::string_view text);

// Unpaired surrogates, which the system allows in names, become U+FFFD.
std::string to_utf8(std::wstring_view text);

// The system's text for an error code (GetLastError), without its line end.
std::string error_text(unsigned long code);

}  // namespace tesselyn::platform::windows
