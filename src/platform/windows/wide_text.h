// UTF-8 to the system's UTF-16 and back, for the wide calls of the Windows interface.
#pragma once

#include <string>
#include <string_view>

namespace tesselyn::platform {

// Invalid input becomes U+FFFD rather than failing: callers pass texts they already checked.
std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

}  // namespace tesselyn::platform
