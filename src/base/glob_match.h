// Matching one file name against a shell pattern: "*" any run of characters, "?" one
// character, "[...]" one of a set ("[!...]" or "[^...]" none of it, "a-z" ranges), "\" takes
// the next character as it is. A leading "." of the name is matched only by a "." of the
// pattern. Characters are UTF-8 code points.
#pragma once

#include <string_view>

namespace tesselyn {

bool glob_match(std::string_view pattern, std::string_view name);

}  // namespace tesselyn
