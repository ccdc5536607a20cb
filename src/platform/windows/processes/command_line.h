// The command line CreateProcess takes is one text that the started program splits back into
// its arguments by the C runtime's rules. Quoting here is the exact inverse of that split, so
// spaces, quotes and backslashes reach a tool unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tesselyn::platform::windows {

// One argument as the runtime's split gives it back.
std::wstring quote_argument(std::wstring_view argument);

// The program in quotes (a path holds no quote), then each argument quoted.
std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

// A wide entry point's arguments as UTF-8 (unpaired surrogates become U+FFFD), and the argv that a
// narrow entry point would have had: one pointer into `texts` each, then a null pointer. Moving
// it keeps the pointers valid; copying it is not allowed.
struct Utf8Arguments {
  std::vector<std::string> texts;
  std::vector<char*> argv;
  Utf8Arguments() = default;
  Utf8Arguments(Utf8Arguments&&) = default;
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;
};
Utf8Arguments utf8_arguments(int argc, const wchar_t* const* argv);

// The runtime's split: the program name up to its closing quote or first blank, then the
// arguments with their quotes and backslashes undone.
std::vector<std::wstring> split_command_line(std::wstring_view line);

}  // namespace tesselyn::platform::windows
