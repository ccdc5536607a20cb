// The system theme, as the registry tool prints SystemUsesLightTheme.
#pragma once

#include <optional>
#include <string>

namespace tesselyn::platform::windows {

// What `reg query` prints: light when the output holds "0x1" anywhere (the value 1 in hex, and
// any hex form that begins so); dark otherwise, and when there is no output at all.
bool reg_output_is_dark(const std::optional<std::string>& output);

}  // namespace tesselyn::platform::windows
