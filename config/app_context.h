// Everything the shell needs to know about the program before it opens a window. Built once at
// start-up from compiled-in constants and build settings; read-only afterwards, from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/assets.h"

namespace tesselyn::config {

struct WindowConfig {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";  // an embedded page
  std::string title;
  double width = 800;
  double height = 600;
  bool drag_drop_enabled = false;  // off: dropped files reach the page as ordinary drag events
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::string csp;
  std::string dev_csp;
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::vector<std::string> external_bin;
  platform::Json plugins = platform::Json::object();
};

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string description;
  std::string package_name;
  std::string authors;
};

struct AppContext {
  Config config;
  platform::EmbeddedAssets assets;
  std::optional<RgbaImage> default_window_icon;
  PackageInfo package;
};

AppContext build_app_context(platform::EmbeddedAssets assets);

// The application's reverse-domain identifier (a build setting), known before the context is.
std::string app_identifier();

// True when the updater's settings hold a public key that is not blank.
bool updater_key_present(const Config& config);

// The window with this label, or nothing.
const WindowConfig* find_window(const Config& config, const std::string& label);

}  // namespace tesselyn::config
