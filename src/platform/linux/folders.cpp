/*
 * Finds the user's and the program's base folders from the environment, GLib and /proc. An unknown
 * folder is reported in two ways: as none by the functions that return an optional, and as an
 * empty string by the helpers that fill BaseFolders.
 */
#include "platform/backend/folders.h"

#include <glib.h>

#include <cstdlib>

namespace tesselyn::platform {

namespace {

// Accepts absolute values only: "run/user" gives an empty string, just as an unset variable does.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : "";
}

// GLib gives null for a folder the user has not configured, and a string cannot be built from
// null.
std::string special(GUserDirectory which) {
  const char* value = g_get_user_special_dir(which);
  return value ? value : "";
}

}  // namespace

std::optional<std::filesystem::path> profile_folder() {
  const char* home = std::getenv("HOME");
  // An empty HOME would make every path below it relative to the current folder.
  if (!home || !*home) return std::nullopt;
  return std::filesystem::path(home);
}

// An empty or relative XDG_CONFIG_HOME is passed over in favour of .config in the home folder.
std::optional<std::filesystem::path> user_config_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg);
  if (auto home = profile_folder()) return *home / ".config";
  return std::nullopt;
}

BaseFolders system_base_folders(const std::string& identifier) {
  BaseFolders f;
  f.home = env("HOME");
  if (f.home.empty()) f.home = g_get_home_dir();
  f.config = g_get_user_config_dir();
  f.data = g_get_user_data_dir();
  f.cache = g_get_user_cache_dir();
  f.runtime = env("XDG_RUNTIME_DIR");
  f.temp = g_get_tmp_dir();
  f.resource = resource_folder();
  f.executable = env("XDG_BIN_HOME");
  // Needs the home folder settled above: /home/a gives /home/a/.local/bin.
  if (f.executable.empty() && !f.home.empty()) f.executable = f.home + "/.local/bin";
  f.identifier = identifier;
  f.audio = special(G_USER_DIRECTORY_MUSIC);
  f.document = special(G_USER_DIRECTORY_DOCUMENTS);
  f.download = special(G_USER_DIRECTORY_DOWNLOAD);
  f.picture = special(G_USER_DIRECTORY_PICTURES);
  f.public_share = special(G_USER_DIRECTORY_PUBLIC_SHARE);
  f.video = special(G_USER_DIRECTORY_VIDEOS);
  f.desktop = special(G_USER_DIRECTORY_DESKTOP);
  f.templates = special(G_USER_DIRECTORY_TEMPLATES);
  return f;
}

std::optional<std::filesystem::path> program_file() {
  std::error_code error;
  // This link leads to the running executable, whatever name or folder it was started from.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return exe;
}

std::string resource_folder() {
  auto exe = program_file();
  return exe ? exe->parent_path().string() : "";
}

}  // namespace tesselyn::platform
