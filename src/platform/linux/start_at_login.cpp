/*
 * Turns starting at login on and off by writing or deleting one desktop entry, and reads the state
 * back from that same file. Enabling works out the entry's path, the program and the text before
 * it touches the disk, so a failure in any of these leaves an existing entry as it was. Each
 * failing step returns its own message.
 */
#include "platform/linux/start_at_login.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/small_file.h"
#include "platform/backend/folders.h"
#include "platform/linux/desktop_entry.h"

namespace tesselyn {
namespace fs = std::filesystem;
namespace {

// What the login item starts: the AppImage file when we run from one (the program inside it
// lives in a mount that is gone after the next sign-in), otherwise this executable.
std::optional<std::string> own_program() {
  const char* appimage = std::getenv("APPIMAGE");
  std::error_code ec;
  // A relative path would depend on the working directory, which need not be the same at sign-in.
  // A value that names no regular file is passed over for the executable's link.
  if (appimage && fs::path(appimage).is_absolute() && fs::is_regular_file(appimage, ec)) return appimage;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.string();
}

// Compares whole lines exactly, so "#Hidden=true" does not match "Hidden=true". After a final line
// feed, at equals the text's size; substr allows that and yields one last empty line.
bool has_line(const std::string& text, std::string_view line) {
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    std::string_view current = std::string_view(text).substr(at, end == std::string::npos ? end : end - at);
    if (current == line) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

}  // namespace

std::optional<fs::path> autostart_entry_path() {
  auto config = platform::user_config_folder();
  if (!config) return std::nullopt;
  return *config / "autostart" / "Tesselyn.desktop";
}

std::optional<std::string> autostart_entry_text(const std::string& program) {
  auto exec = desktop_exec_argument(program);
  if (!exec) return std::nullopt;
  // "--hidden" stands outside the escaped program argument, so it arrives as an argument of its
  // own. The last key is the one login_item_state looks for with the value false.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tesselyn\n"
         "Exec=" + *exec + " --hidden\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

Done enable_login_item() {
  auto path = autostart_entry_path();
  if (!path) return Failure{"no configuration folder (HOME is not set)"};
  auto program = own_program();
  if (!program) return Failure{"the program's own path cannot be read"};
  auto text = autostart_entry_text(*program);
  if (!text) return Failure{"the program's path holds characters an autostart entry cannot carry"};
  std::error_code ec;
  // The return value is false when the folder already exists, so only the error code tells a
  // failure.
  fs::create_directories(path->parent_path(), ec);
  if (ec) return Failure{ec.message()};
  if (auto error = write_small_file(*path, *text)) return Failure{*error};
  return {};
}

Done disable_login_item() {
  auto path = autostart_entry_path();
  if (!path) return Failure{"no configuration folder (HOME is not set)"};
  std::error_code ec;
  fs::remove(*path, ec);
  // An entry that is already gone counts as success, so disabling twice works.
  if (ec && ec != std::errc::no_such_file_or_directory) return Failure{ec.message()};
  return {};
}

Result<bool> login_item_state() {
  auto path = autostart_entry_path();
  if (!path) return Failure{"no configuration folder (HOME is not set)"};
  std::error_code ec;
  fs::file_status status = fs::status(*path, ec);
  // Has to come before the check of ec: a missing file may set ec as well, and a plain "off" would
  // then turn into a Failure.
  if (status.type() == fs::file_type::not_found) return false;
  if (ec) return Failure{ec.message()};
  auto text = read_utf8_file(*path);
  if (!text) return Failure{"the autostart entry cannot be read"};
  // Desktops switch an entry off in place rather than deleting it.
  return !has_line(*text, "Hidden=true") && !has_line(*text, "X-GNOME-Autostart-enabled=false");
}

}  // namespace tesselyn
