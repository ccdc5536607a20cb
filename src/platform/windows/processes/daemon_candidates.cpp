/*
 * Builds the ordered list of paths where the daemon's executable may lie, and finds the copy
 * beside the program. Paths are gathered first, then compared with the running program by file
 * identity, and those that pass are respelled through as_stored. The functions in
 * platform::windows work on the paths and PATH value they are given, while the wrappers in
 * tesselyn::agent supply those of the running process.
 */
#include "platform/windows/processes/daemon_candidates.h"

#include <windows.h>

#include <tuple>

#include "platform/backend/daemon_candidates.h"
#include "platform/backend/environment.h"
#include "platform/backend/folders.h"
#include "platform/windows/system/handle.h"
#include "platform/windows/system/system_path.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {

namespace fs = std::filesystem;

namespace {

// When final_path gives no answer the path is kept as built, so a candidate may be respelled here
// but is not dropped.
fs::path as_stored(const fs::path& path) {
  const auto stored = final_path(path.native());
  return stored ? fs::path(*stored) : path;
}

// The volume and file number of an existing file: what stays the same under every name (letter
// case, short names, links) that reaches it.
using FileIdentity = std::tuple<DWORD, DWORD, DWORD>;

std::optional<FileIdentity> file_identity(const std::optional<fs::path>& path) {
  if (!path) return std::nullopt;
  // Access 0 asks for attributes only, and sharing everything lets this open succeed beside other
  // users of the file. The backup flag lets a folder be opened too.
  Handle file(CreateFileW(path->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// A program whose own file bears the daemon's name, or lies where a PATH entry points, must never
// start itself as the daemon.
bool is_program(const fs::path& candidate, const std::optional<FileIdentity>& program) {
  // Without the first test an unknown program identity would equal that of each candidate that
  // cannot be opened, and those would be dropped.
  return program && file_identity(candidate) == program;
}

}  // namespace

std::optional<fs::path> find_shipped_copy(const std::optional<fs::path>& program) {
  if (!program) return std::nullopt;
  std::error_code ec;
  const fs::path copy = program->parent_path() / L"tesselyn.exe";
  // The error code overload makes an unreadable path count as no copy instead of throwing.
  if (fs::is_regular_file(copy, ec) && !is_program(copy, file_identity(program))) return as_stored(copy);
  return std::nullopt;
}

std::vector<fs::path> daemon_candidates(const std::optional<fs::path>& shipped, const std::optional<fs::path>& profile,
                                        const std::optional<std::string>& path_value,
                                        const std::optional<fs::path>& program) {
  std::vector<fs::path> candidates;
  if (shipped) candidates.push_back(*shipped);
  if (profile) {
    candidates.push_back(*profile / L".tesselyn" / L"bin" / L"tesselyn.exe");
    candidates.push_back(*profile / L".local" / L"bin" / L"tesselyn");
  }
  const auto wide = path_value ? to_wide(*path_value) : std::nullopt;
  if (wide) {
    std::size_t begin = 0;
    // For `C:\a;D:\b` (9 characters) the entries start at 0 and 5; the last end is 9, so begin
    // becomes 10 and the loop stops.
    while (begin <= wide->size()) {
      std::size_t end = wide->find(L';', begin);
      if (end == std::wstring::npos) end = wide->size();
      std::wstring entry = wide->substr(begin, end - begin);
      // The length test keeps a lone quote from serving as both the opening and the closing one.
      if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') entry = entry.substr(1, entry.size() - 2);
      if (const auto folder = system_path(std::wstring_view(entry)))
        candidates.push_back(fs::path(*folder) / L"tesselyn.exe");
      begin = end + 1;
    }
  }
  const auto own = file_identity(program);
  // Order is kept and duplicates stay: a folder listed twice in PATH gives two entries.
  std::vector<fs::path> kept;
  for (const auto& candidate : candidates)
    if (!is_program(candidate, own)) kept.push_back(as_stored(candidate));
  return kept;
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::agent {

namespace fs = std::filesystem;

std::optional<fs::path> shipped_daemon_copy() { return platform::windows::find_shipped_copy(platform::program_file()); }

std::vector<fs::path> daemon_candidates(const std::optional<fs::path>& shipped) {
  return platform::windows::daemon_candidates(shipped, platform::profile_folder(), platform::environment_variable("PATH"),
                                              platform::program_file());
}

}  // namespace tesselyn::agent
