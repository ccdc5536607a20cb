// The command line CreateProcess takes is one text that the started program splits back into
// its arguments by the C runtime's rules. Quoting here is the exact inverse of that split, so
// spaces, quotes and backslashes reach a tool unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tesselyn::windows {

// One argument as the runtime's split gives it back.
std::wstring quote_argument(std::wstring_view argument);

// The program in quotes (a path holds no quote), then each argument quoted.
std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

// The runtime's split: the program name up to its closing quote or first blank, then the
// arguments with their quotes and backslashes undone.
std::vector<std::wstring> split_command_line(std::wstring_view line);

}  // namespace tesselyn::windows
