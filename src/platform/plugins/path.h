// Folder lookups and path joining for the page.
//   resolve_directory {directory: base-folder number, path?} -> the folder (joined with `path`)
//   join {paths: [...]} -> the joined, normalised path
#pragma once

#include <optional>
#include <string>

#include "platform/app.h"
#include "platform/backend/folders.h"

namespace tesselyn::platform {

// The numbering the page uses: Audio 1, Cache 2, Config 3, Data 4, LocalData 5, Document 6,
// Download 7, Picture 8, Public 9, Video 10, Resource 11, Temp 12, AppConfig 13, AppData 14,
// AppLocalData 15, AppCache 16, AppLog 17, Desktop 18, Executable 19, Font 20, Home 21,
// Runtime 22, Template 23. Nothing for another number or a folder the system lacks.
std::optional<std::string> resolve_base_folder(int number, const BaseFolders& folders);

std::string join_paths(const std::vector<std::string>& parts);

void register_path_plugin(App& app);

void path_resolve_directory(App& app, const InvokeRequest& request, Respond respond);
void path_join(App& app, const InvokeRequest& request, Respond respond);

}  // namespace tesselyn::platform
