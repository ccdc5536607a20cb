// A Windows build is never an AppImage: it adds no applications-menu entry of that kind and finds
// none. Turning the entry off still does what it does in every build: it removes the entry and
// its icons from the data folder (XDG_DATA_HOME, else .local\share in the profile folder) when
// they are there, and answers that they are removed.
#include "platform/backend/applications_menu.h"

#include <filesystem>
#include <optional>

#include "platform/backend/environment.h"
#include "platform/backend/folders.h"
#include "platform/windows/system/system_path.h"

namespace tesselyn {
namespace {

namespace fs = std::filesystem;

// A relative folder (not a data folder by the base-directory rules) would land wherever the
// current folder is: it counts as not set, as on Linux.
std::optional<fs::path> data_home() {
  if (auto xdg = platform::environment_variable("XDG_DATA_HOME"); xdg && !xdg->empty()) {
    if (const auto folder = platform::windows::system_path(std::string_view(*xdg))) return fs::path(*folder);
  }
  if (auto profile = platform::profile_folder()) return *profile / ".local" / "share";
  return std::nullopt;
}

// Nothing that is not there, or cannot be removed, is a failure here.
void remove_entry(const fs::path& data) {
  std::error_code ec;
  fs::remove(data / "applications" / "Tesselyn.desktop", ec);
  fs::directory_iterator sizes(data / "icons" / "hicolor", ec);
  for (; !ec && sizes != fs::directory_iterator(); sizes.increment(ec)) {
    std::error_code ignored;
    fs::remove(sizes->path() / "apps" / "tesselyn-desktop.png", ignored);
  }
}

}  // namespace

bool installed_as_appimage() { return false; }

bool appimage_in_applications_menu() { return false; }

Result<std::string> set_appimage_in_applications_menu(bool enabled) {
  if (enabled) return Failure{"this build is not an AppImage"};
  if (const auto data = data_home()) remove_entry(*data);
  return std::string("removed from the applications menu");
}

void refresh_applications_menu_entry() {}

}  // namespace tesselyn
