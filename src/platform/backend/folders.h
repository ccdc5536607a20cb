// Where things are: the user's profile folder, the base folders the page may ask for, and the
// program's own file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tesselyn::platform {

// The user's profile folder: HOME on Linux, USERPROFILE on Windows; nothing when unset or empty.
std::optional<std::filesystem::path> profile_folder();

// The folder for the program's own settings and markers: $XDG_CONFIG_HOME (absolute) or
// $HOME/.config on Linux, %APPDATA% on Windows; nothing without one.
std::optional<std::filesystem::path> user_config_folder();

// The folders the base-folder numbers stand for, as UTF-8; an empty text is a folder this system
// lacks.
struct BaseFolders {
  std::string home, config, data, cache, runtime, temp, resource, executable, identifier;
  std::string audio, document, download, picture, public_share, video, desktop, templates;
};

// This user's folders, from the system's settings.
BaseFolders system_base_folders(const std::string& identifier);

// The running program's file; nothing when the system will not say.
std::optional<std::filesystem::path> program_file();

// The program's resource folder: the folder of its executable (empty when unknown).
std::string resource_folder();

}  // namespace tesselyn::platform
