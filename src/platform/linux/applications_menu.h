// The applications-menu entry of an AppImage build: a desktop entry and the program's icons
// in the user's data folder, written on request and repaired at start when the file moved.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/backend/applications_menu.h"

namespace tesselyn {

// Read from the environment each time it is needed, never cached.
struct AppImageEnvironment {
  std::optional<std::string> appimage;           // APPIMAGE: the running AppImage file
  std::optional<std::filesystem::path> appdir;   // APPDIR: where it is mounted
  std::optional<std::filesystem::path> data_home;  // XDG_DATA_HOME, else $HOME/.local/share
};

AppImageEnvironment appimage_environment();

// The whole entry for an AppImage at `appimage`; none when the path cannot be written into one.
std::optional<std::string> applications_menu_entry_text(const std::string& appimage);

Result<std::string> install_applications_menu_entry(const AppImageEnvironment& env);
Result<std::string> remove_applications_menu_entry(const AppImageEnvironment& env);

// Whether the entry exists and starts this AppImage.
bool appimage_in_applications_menu(const AppImageEnvironment& env);

}  // namespace tesselyn
