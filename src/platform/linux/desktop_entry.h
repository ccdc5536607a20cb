// The few rules of the freedesktop desktop-entry format that our entries need: how a path is
// written into an Exec line so that it stays one argument, and how it is read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tesselyn {

// `path` as one double-quoted Exec argument: quotes, backquotes, dollars and backslashes are
// escaped, "%" doubled, and line breaks and tabs written as escape sequences; bytes that are not
// UTF-8 become U+FFFD. None when the path holds another control character, which an entry
// cannot carry.
std::optional<std::string> desktop_exec_argument(std::string_view path);

// The value of the first line that begins with "Exec=" (a carriage return before the line
// feed is dropped), quotes and escapes included; none without such a line.
std::optional<std::string> desktop_entry_exec(std::string_view entry);

// The program an Exec value starts: its first argument with quoting and escapes undone.
std::string desktop_exec_program(std::string_view exec);

}  // namespace tesselyn
