// Where the web view keeps its profile (cache, storage, its own settings): a folder of its own in
// this user's local application data, named after the application's identifier.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tesselyn::platform::windows {

// `local_app_data`\`identifier`; nothing when the identifier is not a plain name (empty, "." or
// "..", or with a character outside letters, digits, '.', '-' and '_'), which could lead
// elsewhere.
std::optional<std::wstring> web_view_data_folder_in(std::wstring_view local_app_data, std::string_view identifier);

// The folder for this user; nothing without local application data or a plain identifier.
std::optional<std::wstring> web_view_data_folder(std::string_view identifier);

}  // namespace tesselyn::platform::windows
