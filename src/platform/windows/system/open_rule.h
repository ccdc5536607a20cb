// What the system's opener may be handed on Windows: opening a file there runs whatever its
// type is associated with (a program, a shortcut's target, a script), so only folders and the
// program's notices file are opened.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tesselyn::platform::windows {

inline constexpr const wchar_t* kNoticesFile = L"THIRD_PARTY_NOTICES.txt";

// Nothing when `path` (with its attributes from GetFileAttributesW) may be opened, else why not.
std::optional<std::string> refuse_to_open(const std::wstring& path, DWORD attributes);

}  // namespace tesselyn::platform::windows
