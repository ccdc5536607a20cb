// Starting a program: its three standard streams and nothing else of ours.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/windows/system/handle.h"

namespace tesselyn::platform::windows {

struct StartedProcess {
  Handle process;
  DWORD id = 0;
};

// The null device, inheritable, for reading and writing.
Handle open_null_device();

// Starts `program` (a checked absolute path) with `arguments` quoted for its runtime, the given
// inheritable handles as standard input, output and error, and `flags` (CreateProcess creation
// flags). Only those three handles are inherited, even while other threads start programs of
// their own with other handles. Nothing on failure.
std::optional<StartedProcess> start_process(const std::wstring& program, const std::vector<std::wstring>& arguments,
                                            HANDLE input, HANDLE output, HANDLE error, DWORD flags);

// The arguments as UTF-16; nothing when one is not UTF-8 or holds a NUL.
std::optional<std::vector<std::wstring>> wide_arguments(const std::vector<std::string>& arguments);

}  // namespace tesselyn::platform::windows
