// Who a process runs as, and security descriptors for this user alone.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tesselyn::platform::windows {

// The user of `process` as a SID text ("S-1-5-21-..."); nothing when it cannot be read.
std::optional<std::wstring> user_of(HANDLE process);
std::optional<std::wstring> own_user();

// Whether the process `pid` runs as this process's user.
bool runs_as_us(DWORD pid);

// Whether the file `file` (opened with READ_CONTROL) belongs to this process's user: its owner
// is the user, or the owner the user's token gives new files (an elevated administrator's files
// belong to the administrators' group).
bool owned_by_us(HANDLE file);

// A protected descriptor that gives this user full access and nobody else any; freed with
// LocalFree. Nothing when it cannot be made.
PSECURITY_DESCRIPTOR this_user_only();

}  // namespace tesselyn::platform::windows
