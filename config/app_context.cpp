/*
 * Assembles the program's whole description in one pass and answers small questions about it
 * afterwards. build_app_context fills the configuration, then takes over the assets, the icon and
 * the package details. The updater's settings travel as JSON under plugins["updater"]:
 * updater_settings writes them and updater_key_present reads them back, so the key names on both
 * sides must stay the same.
 */
#include "config/app_context.h"

#include <cstdlib>

#include "build_settings.h"
#include "config/csp.h"
#include "platform/backend/window_icon.h"

namespace tesselyn::config {

namespace {

// The label is more than a name: permission_refusal lets plugin commands through only from a
// window called "main", so renaming it here alone would have them all refused.
WindowConfig main_window() {
  WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "Tesselyn";
  w.width = 1160;
  w.height = 780;
  return w;
}

// Test builds only: the end-to-end tests point the updater at a local server and at a key made
// for the run. Other builds use what they were built with.
void apply_test_updater_settings(platform::Json& updater) {
#ifdef TESSELYN_TEST_BUILD
  // An unset or empty variable leaves the built-in value alone. A set one replaces the whole
  // endpoint list, so the built-in address is not tried as well.
  if (const char* url = std::getenv("TESSELYN_TEST_UPDATER_MANIFEST"); url && *url)
    updater["endpoints"] = platform::Json::array({url});
  if (const char* key = std::getenv("TESSELYN_TEST_UPDATER_PUBKEY"); key && *key) updater["pubkey"] = key;
#endif
}

platform::Json updater_settings() {
  platform::Json updater{
      {"endpoints", platform::Json::array({build::kUpdateManifestUrl})},
      {"pubkey", build::kUpdaterPublicKey},
      {"windows", {{"installMode", "passive"}}},
  };
  // Comes after the built-in values are in place, since the overrides assign over them.
  apply_test_updater_settings(updater);
  return updater;
}

// The platform's default window icon; none is no failure.
std::optional<RgbaImage> window_icon() {
  auto pixels = platform::default_window_icon();
  if (!pixels) return std::nullopt;
  RgbaImage image;
  image.width = pixels->width;
  image.height = pixels->height;
  // The pixel buffer is moved, not copied; pixels is a local that nobody reads again.
  image.rgba = std::move(pixels->rgba);
  return image;
}

}  // namespace

// The assets are taken by value and moved into the context, so a caller that passes an rvalue
// avoids a copy.
AppContext build_app_context(platform::EmbeddedAssets assets) {
  AppContext ctx;
  Config& c = ctx.config;
  c.product_name = "Tesselyn";
  c.version = build::kVersion;
  c.identifier = app_identifier();
  c.windows.push_back(main_window());
  c.csp = std::string(kContentSecurityPolicy);
  c.dev_csp = std::string(kDevContentSecurityPolicy);
  c.dev_url = "http://localhost:1420/";
  c.frontend_dist = "../dist";
  c.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
  c.external_bin = {"binaries/tesselyn"};
  c.plugins = platform::Json{{"updater", updater_settings()}};

  ctx.assets = std::move(assets);
  ctx.default_window_icon = window_icon();
  ctx.package = PackageInfo{"Tesselyn", build::kVersion, "Your local AI, on every device.", "tesselyn-desktop",
                            build::kAuthors};
  return ctx;
}

std::string app_identifier() { return build::kIdentifier; }

// Missing settings, a missing key and a value of the wrong JSON type all count as no key, without
// an exception. The key's format is not checked: "abc" gives true, " \n" gives false.
bool updater_key_present(const Config& config) {
  auto updater = config.plugins.find("updater");
  if (updater == config.plugins.end() || !updater->is_object()) return false;
  auto key = updater->find("pubkey");
  if (key == updater->end() || !key->is_string()) return false;
  return key->get<std::string>().find_first_not_of(" \t\r\n\f\v") != std::string::npos;
}

// The pointer leads into config.windows, so it is valid only while that config lives and its
// window list is unchanged. Should two windows share a label, the first is returned.
const WindowConfig* find_window(const Config& config, const std::string& label) {
  for (const auto& w : config.windows)
    if (w.label == label) return &w;
  return nullptr;
}

}  // namespace tesselyn::config
