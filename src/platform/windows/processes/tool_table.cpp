/*
 * Turns a program's name into the absolute path to start. A bare name is looked up in one
 * process-wide table, while a name with a slash, backslash or colon goes to the path gate and
 * never touches the table. The lookup and the replacement hold the same mutex, under which the
 * table is also built on first use.
 */
#include "platform/windows/processes/tool_table.h"

#include <windows.h>

#include <mutex>

#include "platform/windows/system/system_path.h"

namespace tesselyn::platform::windows {
namespace {

std::mutex table_lock;

ToolTable& current_table() {
  static ToolTable table = system_tool_table();
  return table;
}

std::string table_key(std::string name) {
  for (auto& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Compared after the lowering, so "REG.EXE" becomes "reg"; the bare name ".exe" has just four
  // characters and stays whole.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

}  // namespace

ToolTable system_tool_table() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A length of MAX_PATH or more is the size needed, not a path; with the empty table no bare name
  // resolves.
  if (length == 0 || length >= MAX_PATH) return {};
  const std::wstring system(folder, length);
  return {{"reg", system + L"\\reg.exe"}, {"schtasks", system + L"\\schtasks.exe"}};
}

ToolTable replace_tool_table(ToolTable table) {
  std::lock_guard lock(table_lock);
  std::swap(current_table(), table);
  return table;
}

std::optional<std::wstring> resolve_tool(const std::string& program) {
  if (program.find_first_of("/\\:") == std::string::npos) {
    std::lock_guard lock(table_lock);
    const auto& table = current_table();
    const auto found = table.find(table_key(program));
    if (found == table.end()) return std::nullopt;
    // Copied out while the lock is held, since a replacement may drop the entry right after.
    return found->second;
  }
  return system_path(std::string_view(program));
}

}  // namespace tesselyn::platform::windows
