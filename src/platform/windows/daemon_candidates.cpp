/*
 * Builds the ordered list of places where the daemon's program may be: the shipped copy, two
 * places in the profile, then the PATH folders in their order. find_shipped_copy checks that its
 * file exists; daemon_candidates makes no such check of its own and leaves duplicates in.
 */
#include "platform/windows/daemon_candidates.h"

#include "platform/backend/environment.h"
#include "platform/backend/folders.h"
#include "platform/windows/system_path.h"
#include "platform/windows/wide_text.h"

namespace tesselyn::agent {

namespace fs = std::filesystem;

namespace {

fs::path as_stored(const fs::path& path) {
  // Where final_path gives nothing the path stays as it was, so resolving never drops a candidate.
  const auto stored = windows::final_path(path.native());
  return stored ? fs::path(*stored) : path;
}

}  // namespace

std::optional<fs::path> find_shipped_copy(const std::optional<fs::path>& program_folder) {
  if (!program_folder) return std::nullopt;
  std::error_code ec;
  const fs::path copy = *program_folder / L"tesselyn.exe";
  // The error_code overload makes a path that cannot be examined count as absent instead of
  // throwing.
  if (fs::is_regular_file(copy, ec)) return as_stored(copy);
  return std::nullopt;
}

std::vector<fs::path> daemon_candidates(const std::optional<fs::path>& shipped, const std::optional<fs::path>& profile,
                                        const std::optional<std::string>& path_value) {
  std::vector<fs::path> candidates;
  if (shipped) candidates.push_back(*shipped);
  if (profile) {
    candidates.push_back(*profile / L".tesselyn" / L"bin" / L"tesselyn.exe");
    candidates.push_back(*profile / L".local" / L"bin" / L"tesselyn");
  }
  const auto wide = path_value ? windows::to_wide(*path_value) : std::nullopt;
  if (wide) {
    std::size_t begin = 0;
    // With <= an empty entry after a last semicolon is still visited; begin then passes the size
    // and the loop ends.
    while (begin <= wide->size()) {
      std::size_t end = wide->find(L';', begin);
      if (end == std::wstring::npos) end = wide->size();
      std::wstring entry = wide->substr(begin, end - begin);
      // A quoted entry loses its quotes; the length test keeps a lone quote from counting as both
      // ends.
      if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') entry = entry.substr(1, entry.size() - 2);
      if (const auto folder = windows::system_path(std::wstring_view(entry)))
        candidates.push_back(fs::path(*folder) / L"tesselyn.exe");
      begin = end + 1;
    }
  }
  for (auto& candidate : candidates) candidate = as_stored(candidate);
  return candidates;
}

std::optional<fs::path> shipped_daemon_copy() {
  const auto program = platform::program_file();
  return find_shipped_copy(program ? std::optional<fs::path>(program->parent_path()) : std::nullopt);
}

std::vector<fs::path> daemon_candidates(const std::optional<fs::path>& shipped) {
  return daemon_candidates(shipped, platform::profile_folder(), platform::environment_variable("PATH"));
}

}  // namespace tesselyn::agent
