// The console tools the program runs by name, and where they are. A bare name is never searched
// for on PATH or in the current folder (where a planted reg.exe would be found first): it is
// looked up here, and the table points into the system folder.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tesselyn::platform::windows {

// Lower-case names without ".exe" to absolute paths.
using ToolTable = std::map<std::string, std::wstring>;

// reg and schtasks in the system folder (System32).
ToolTable system_tool_table();

// Puts `table` in place of the current one and answers the one it replaced; tests point names
// at a tool of their own with it.
ToolTable replace_tool_table(ToolTable table);

// What runs for `program`: a name of the table (letter case and ".exe" aside), or an absolute
// path that the path gate accepts. Nothing for any other name or path.
std::optional<std::wstring> resolve_tool(const std::string& program);

}  // namespace tesselyn::platform::windows
