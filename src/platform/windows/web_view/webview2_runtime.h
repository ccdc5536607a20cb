// Finding the web view runtime to show the window with, once at start-up: the loader library
// beside the program when a packager added one (through its documented export), else the
// installed runtime's own client library, found through the runtime's registration per release
// channel. What was tried, and what the user is told when nothing worked.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/windows/web_view/webview2.h"
#include "platform/windows/web_view/webview2_channels.h"

namespace tesselyn::platform::windows {

using webview2::CreateEnvironment;

struct RuntimeSearch {
  std::wstring loader_path;  // the loader library, tried first
  std::vector<RegistryPlace> places;
  ChannelOrder order = ChannelOrder::stable_first;
};

// Where the program looks.
RuntimeSearch program_runtime_search();

enum class RuntimeProblemKind {
  not_installed,  // no channel gave a runtime folder with its client library
  cannot_start,   // a library was there but could not be loaded or lacks its function
};

struct RuntimeProblem {
  RuntimeProblemKind kind;
  std::string error;     // for the start-up's failure and its crash record: what was tried
  std::wstring message;  // for the user
};

// The first source that works; its library stays loaded for the rest of the process (the
// runtime's objects may outlive any window).
std::variant<CreateEnvironment, RuntimeProblem> find_web_view_runtime(const RuntimeSearch& search);

// What the user is told when there is no runtime.
inline constexpr const wchar_t* kNoRuntimeMessage =
    L"Tesselyn needs the Microsoft Edge WebView2 Runtime to show its window, and it is not installed "
    L"on this computer.\n\nInstall the WebView2 Runtime from Microsoft, then start Tesselyn again.";

}  // namespace tesselyn::platform::windows
