// Whether this machine has a web view runtime to show the window with: the runtime's
// registration in the registry (machine-wide or for this user), then the loader beside the
// program and what it finds.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tesselyn::platform::windows {

// Where the runtime's installer records its version (value "pv"), machine-wide and per user.
inline constexpr const wchar_t* kRuntimeMachineKey =
    L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr const wchar_t* kRuntimeUserKey =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// A version the installer leaves for an installed runtime: dotted numbers above 0.0.0.0.
bool usable_runtime_version(std::wstring_view version);

// The text value "pv" under `root`\`subkey`; nothing when missing or not text.
std::optional<std::wstring> registered_runtime_version(HKEY root, const wchar_t* subkey);

// Nothing when the window can be shown, else what is missing, for the start-up's failure.
std::optional<std::string> web_view_runtime_problem();

// What the user is told, in a message box, when there is no runtime.
inline constexpr const wchar_t* kNoRuntimeMessage =
    L"Tesselyn needs the Microsoft Edge WebView2 Runtime to show its window, and it is not installed "
    L"on this computer.\n\nInstall the WebView2 Runtime from Microsoft, then start Tesselyn again.";

}  // namespace tesselyn::platform::windows
