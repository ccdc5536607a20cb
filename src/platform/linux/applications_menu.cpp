/*
 * Installs, removes, checks and repairs the desktop entry and icons of an AppImage in the user's
 * data folder. The public calls first take a snapshot of the environment, and the work is then
 * done on that snapshot alone. Installing copies icons from the mounted bundle and then writes the
 * entry; the check and the repair read the entry's Exec line back to see which program it starts.
 */
#include "platform/linux/applications_menu.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "base/small_file.h"
#include "platform/linux/console_tool.h"
#include "platform/linux/desktop_entry.h"

namespace tesselyn {
namespace fs = std::filesystem;
namespace {

// The name without its extension is the entry's Icon value, so the two must change together.
const char* const icon_file = "tesselyn-desktop.png";

// Keeps unset (none) apart from set but empty (an empty string); callers decide what empty means.
std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

fs::path entry_path(const fs::path& data_home) { return data_home / "applications" / "Tesselyn.desktop"; }

Failure failure(const std::error_code& ec) { return {ec.message()}; }

bool is_missing(const std::error_code& ec) { return ec == std::errc::no_such_file_or_directory; }

}  // namespace

AppImageEnvironment appimage_environment() {
  AppImageEnvironment env;
  if (auto appimage = env_text("APPIMAGE"); appimage && !appimage->empty()) env.appimage = appimage;
  if (auto dir = env_text("APPDIR")) env.appdir = fs::path(*dir);
  // With XDG_DATA_HOME empty or relative and HOME=/home/u the folder is /home/u/.local/share; with
  // neither usable it stays unset.
  auto xdg = env_text("XDG_DATA_HOME");
  auto home = env_text("HOME");
  // A relative XDG folder is invalid by the base-directory rules and would land in the cwd.
  if (xdg && fs::path(*xdg).is_absolute())
    env.data_home = fs::path(*xdg);
  else if (home && !home->empty())
    env.data_home = fs::path(*home) / ".local" / "share";
  return env;
}

std::optional<std::string> applications_menu_entry_text(const std::string& appimage) {
  auto exec = desktop_exec_argument(appimage);
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tesselyn\n"
         "Comment=Your local AI, on every device.\n"
         "Exec=" + *exec + "\n"
         "Icon=tesselyn-desktop\n"
         "StartupWMClass=tesselyn-desktop\n"
         "Categories=Network;\n"
         "Terminal=false\n";
}

Result<std::string> install_applications_menu_entry(const AppImageEnvironment& env) {
  if (!env.appimage) return Failure{"this build is not an AppImage"};
  if (!env.data_home) return Failure{"no data directory"};
  std::error_code ec;
  const fs::path applications = *env.data_home / "applications";
  fs::create_directories(applications, ec);
  if (ec) return failure(ec);
  if (!env.appdir) return Failure{"no mounted bundle to take icons from"};

  fs::directory_iterator sizes(*env.appdir / "usr/share/icons/hicolor", ec);
  if (ec) return failure(ec);
  bool copied = false;
  for (; sizes != fs::directory_iterator(); sizes.increment(ec)) {
    if (ec) break;
    const fs::path source = sizes->path() / "apps" / icon_file;
    // A size without this icon is skipped; its own error code keeps that miss from ending the
    // install.
    std::error_code examine;
    if (!fs::is_regular_file(source, examine)) continue;
    // The size folder keeps its name: an icon under `128x128/apps` in the bundle lands under
    // `128x128/apps` in the user's theme.
    const fs::path target_dir = *env.data_home / "icons" / "hicolor" / sizes->path().filename() / "apps";
    fs::create_directories(target_dir, ec);
    if (ec) return failure(ec);
    fs::copy_file(source, target_dir / icon_file, fs::copy_options::overwrite_existing, ec);
    if (ec) return failure(ec);
    copied = true;
  }
  if (!copied) return Failure{"the bundle carries no icons to install"};

  // The entry comes after the icons, so a failure before this point leaves an earlier entry as it
  // was, though icons already copied stay.
  auto text = applications_menu_entry_text(*env.appimage);
  if (!text) return Failure{"the AppImage path holds characters a desktop entry cannot carry"};
  if (auto error = write_small_file(entry_path(*env.data_home), *text)) return Failure{*error};
  // The result is ignored because the entry is already written: a tool that is absent, fails or is
  // killed after about 5 seconds does not fail the install.
  run_hidden_status("update-desktop-database", {applications.string()}, 5);
  return std::string("added to the applications menu");
}

Result<std::string> remove_applications_menu_entry(const AppImageEnvironment& env) {
  const Result<std::string> done = std::string("removed from the applications menu");
  if (!env.data_home) return done;
  // Only "already gone" counts as removed: anything else left in place is reported.
  std::error_code ec;
  fs::remove(entry_path(*env.data_home), ec);
  if (ec && !is_missing(ec)) return failure(ec);
  fs::directory_iterator sizes(*env.data_home / "icons" / "hicolor", ec);
  // Without an icon folder there is nothing more to remove, which counts as done.
  if (ec) return is_missing(ec) ? done : failure(ec);
  for (; sizes != fs::directory_iterator(); sizes.increment(ec)) {
    if (ec) return failure(ec);
    std::error_code rm;
    fs::remove(sizes->path() / "apps" / icon_file, rm);
    // A plain file beside the size folders makes the path run through a non-folder; no icon can be
    // there, so the loop goes on.
    if (rm && !is_missing(rm) && rm != std::errc::not_a_directory) return failure(rm);
  }
  // A failed increment turns the iterator into the end one, which leaves the loop, so its error is
  // picked up here.
  if (ec) return failure(ec);
  return done;
}

bool appimage_in_applications_menu(const AppImageEnvironment& env) {
  if (!env.appimage || !env.data_home) return false;
  auto text = read_utf8_file(entry_path(*env.data_home));
  if (!text) return false;
  auto exec = desktop_entry_exec(*text);
  if (!exec) return false;
  // Entries we write escape the path; ones written by older builds hold it verbatim.
  return desktop_exec_program(*exec) == *env.appimage || exec->find(*env.appimage) != std::string::npos;
}

// Repairs an existing entry only: when there is none, nothing is created, so a user who never
// asked for one or removed it gets none.
void refresh_applications_menu_entry() {
  AppImageEnvironment env = appimage_environment();
  if (!env.appimage || !env.data_home) return;
  auto text = read_utf8_file(entry_path(*env.data_home));
  if (!text) return;
  auto exec = desktop_entry_exec(*text);
  if (!exec) return;
  const std::string program = desktop_exec_program(*exec);
  if (program == *env.appimage) return;
  std::error_code ec;
  // An entry that starts another copy still on disk is left alone: running /b/T.AppImage replaces
  // an entry for /a/T.AppImage only once the latter is gone.
  if (fs::exists(fs::path(program), ec)) return;
  // A repair that fails leaves the stale entry, which the next start finds and tries again.
  static_cast<void>(install_applications_menu_entry(env));
}

// stat follows links, so APPIMAGE may name a link to a regular file; unset, empty or dangling
// values give false.
bool installed_as_appimage() {
  const char* path = std::getenv("APPIMAGE");
  struct stat st {};
  return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool appimage_in_applications_menu() { return appimage_in_applications_menu(appimage_environment()); }

Result<std::string> set_appimage_in_applications_menu(bool enabled) {
  return enabled ? install_applications_menu_entry(appimage_environment())
                 : remove_applications_menu_entry(appimage_environment());
}

}  // namespace tesselyn
