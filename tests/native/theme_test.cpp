/*
 * Checks how the desktop's colour scheme becomes a dark or light choice, with dark as the answer
 * whenever the reading is in doubt. theme_is_dark is given output text directly, while
 * probe_dark_theme runs a fake gsettings found through PATH.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/linux/theme_probe.h"
#include "tray/theme.h"
#include "tray_test_env.h"

using namespace tesselyn::tray;
using tesselyn::testing::ScopedEnv;
using tesselyn::testing::TempFolder;

namespace {

TEST(Theme, ReadingOfTheColourScheme) {
  // Light needs exactly prefer-light or default, once quotes and the line end are gone. Other
  // case, extra words, empty output and no output all count as dark.
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"'prefer-dark'\n", true},  {"'prefer-light'\n", false}, {"'default'\n", false},
      {"default", false},         {"'Prefer-Light'\n", true},  {"''\n", true},
      {"", true},                 {std::nullopt, true},         {"'prefer-light' extra\n", true},
  };
  for (const auto& [output, dark] : cases) EXPECT_EQ(theme_is_dark(output), dark) << output.value_or("(none)");
}

// A stand-in settings tool on PATH shows what the probe asks and how it reads the answer.
class ThemeProbe : public ::testing::Test {
 protected:
  void install_tool(const std::string& body) {
    auto tool = folder.path() / "gsettings";
    std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
    chmod(tool.c_str(), 0755);
    // PATH holds only this folder, so the real tool cannot be found; the script needs nothing but
    // shell built-ins.
    env.set("PATH", folder.path().string());
  }
  TempFolder folder;
  ScopedEnv env;
};

TEST_F(ThemeProbe, AsksForTheColourSchemeAndReadsLight) {
  // The script prints light only if its arguments match exactly; otherwise it fails and the probe
  // would answer dark.
  install_tool(R"(test "$*" = "get org.gnome.desktop.interface color-scheme" && echo "'prefer-light'")");
  EXPECT_FALSE(probe_dark_theme());
}

TEST_F(ThemeProbe, DarkAnswer) {
  install_tool("echo \"'prefer-dark'\"");
  EXPECT_TRUE(probe_dark_theme());
}

TEST_F(ThemeProbe, FailedProbeCountsAsDark) {
  // The printed text alone would mean light, so the dark result comes from the exit status.
  install_tool("echo \"'default'\"; exit 1");
  EXPECT_TRUE(probe_dark_theme());
  // Covers a tool that cannot be found at all.
  env.set("PATH", (folder.path() / "nothing-here").string());
  EXPECT_TRUE(probe_dark_theme());
}

}  // namespace
