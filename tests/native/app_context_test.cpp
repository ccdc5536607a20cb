/*
 * Checks the settings that build_app_context puts together: product data, the single main window,
 * the updater section, the window icon and the rule for when an updater key counts as present. The
 * expected values are literals, so a deliberate change to a setting must be made here as well.
 */
#include <gtest/gtest.h>

#include "config/app_context.h"
#include "config/csp.h"

using namespace tesselyn;

TEST(AppContext, HoldsTheProgramsFixedSettings) {
  const config::AppContext ctx = config::build_app_context(platform::web_assets());
  EXPECT_EQ(ctx.config.product_name, "Tesselyn");
  EXPECT_EQ(ctx.config.version, "2.17.5");
  EXPECT_FALSE(ctx.config.identifier.empty());
  EXPECT_EQ(ctx.config.csp, config::kContentSecurityPolicy);
  EXPECT_EQ(ctx.config.dev_url, "http://localhost:1420/");
  ASSERT_EQ(ctx.config.windows.size(), 1u);
  const auto* main = config::find_window(ctx.config, "main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->title, "Tesselyn");
  EXPECT_EQ(main->width, 1160.0);
  EXPECT_EQ(main->height, 780.0);
  EXPECT_TRUE(main->resizable && main->decorations && main->visible && main->focus);
  EXPECT_FALSE(main->drag_drop_enabled || main->center || main->fullscreen || main->always_on_top);
  // An unknown label gives null, not the first window.
  EXPECT_EQ(config::find_window(ctx.config, "other"), nullptr);
  EXPECT_EQ(ctx.package.description, "Your local AI, on every device.");
  EXPECT_EQ(ctx.package.package_name, "tesselyn-desktop");
  EXPECT_EQ(ctx.config.plugins["updater"]["windows"]["installMode"], "passive");
  ASSERT_EQ(ctx.config.plugins["updater"]["endpoints"].size(), 1u);
  // With start position 0, rfind can match only at the beginning, so a result of 0 means the
  // address starts with https.
  EXPECT_EQ(ctx.config.plugins["updater"]["endpoints"][0].get<std::string>().rfind("https://", 0), 0u);
}

// Windows builds take it from the program's icon group instead (tests/windows/gui/window_icon_test.cpp).
#ifndef _WIN32
TEST(AppContext, DefaultWindowIconDecodesFromTheEmbeddedPng) {
  const config::AppContext ctx = config::build_app_context(platform::web_assets());
  ASSERT_TRUE(ctx.default_window_icon.has_value());
  const auto& icon = *ctx.default_window_icon;
  EXPECT_EQ(icon.width, 128);
  EXPECT_EQ(icon.height, 128);
  ASSERT_EQ(icon.rgba.size(), 128u * 128u * 4u);
  EXPECT_EQ(icon.rgba[3], 0) << "the rounded corner is transparent";
  // Four bytes per pixel, row by row, alpha last: column 8 of row 64 is pixel 8200, so its alpha
  // is byte 32803. Index 3 above is the alpha of the top left pixel.
  EXPECT_EQ(icon.rgba[(64 * 128 + 8) * 4 + 3], 255) << "the tile is opaque";
}
#endif

// Wrong JSON types at either level must give false rather than throw, and a key of white space
// alone counts as none. The key's content isn't checked, so "x" is enough.
TEST(AppContext, UpdaterKeyPresence) {
  struct Case {
    platform::Json plugins;
    bool expected;
  } cases[] = {
      {platform::Json::object(), false},
      {{{"updater", "text"}}, false},
      {{{"updater", platform::Json::object()}}, false},
      {{{"updater", {{"pubkey", 5}}}}, false},
      {{{"updater", {{"pubkey", nullptr}}}}, false},
      {{{"updater", {{"pubkey", ""}}}}, false},
      {{{"updater", {{"pubkey", " \n\r\t  \n"}}}}, false},
      {{{"updater", {{"pubkey", "x"}}}}, true},
      {{{"updater", {{"pubkey", "  RWQ=\n"}}}}, true},
  };
  for (const auto& c : cases) {
    config::Config config;
    config.plugins = c.plugins;
    EXPECT_EQ(config::updater_key_present(config), c.expected) << c.plugins.dump();
  }
}
