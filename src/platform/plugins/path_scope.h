// The file and opener plugins' path scope: paths are normalised before they are matched.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app.h"
#include "platform/backend/path_names.h"

namespace tesselyn::platform {

// Folders that path patterns may name.
struct PathVariables {
  std::string home;      // $HOME
  std::string resource;  // $RESOURCE
};

// How paths are read: by which system's rules, and who says what a short (8.3) Windows name
// stands for (nobody: a name that may be one is refused).
struct PathRules {
  PathStyle style = PathStyle::posix;
  std::function<std::optional<std::string>(const std::string&)> long_name;
};

// This system's rules, its file system answering for short names.
PathRules system_path_rules();

// `path` made absolute-only and lexically normal ("." and ".." resolved); nothing when relative.
// Windows paths follow normal_windows_path (refused where Win32 would read them differently from
// their text), and names that may be short ones are replaced by their long names or refused.
std::optional<std::string> normal_absolute_path(std::string_view path, const PathRules& rules = system_path_rules());

// Whether `path` matches an allow list of {"path": pattern} entries ("*" within a folder name,
// "**" any depth of folders). Patterns are read by the same rules as the path; Windows patterns
// may start with a drive ("C:/...") or a share ("//server/share/..."), and compare without
// regard to letter case.
bool path_in_scope(std::string_view path, const tesselyn::platform::Json& allow_list, const PathVariables& vars,
                   const PathRules& rules = system_path_rules());

// The text two normal paths share when they name one file by these rules: letter case counts on
// Linux, not on Windows.
std::string path_identity(std::string_view normal, PathStyle style);

}  // namespace tesselyn::platform
