/*
 * Checks the dark theme decision twice: first on fixed tool output passed to reg_output_is_dark,
 * then through tray::probe_dark_theme against the current user's real registry value. Both expect
 * dark whenever the value is missing or is not a matching number.
 */
#include "platform/windows/system/theme_probe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/backend/tray.h"

namespace tesselyn::platform::windows {
namespace {

TEST(ThemeProbe, LightOnlyWhenTheOutputHoldsHexOne) {
  struct Case {
    std::optional<std::string> output;
    bool dark;
  };
  // The match is on text: 0x10 begins with 0x1 and so is expected to read as light, while the
  // REG_SZ 1 has no 0x and stays dark.
  const std::vector<Case> cases = {
      {std::nullopt, true},
      {"", true},
      {"\r\nHKEY_CURRENT_USER\\...\\Personalize\r\n    SystemUsesLightTheme    REG_DWORD    0x1\r\n\r\n", false},
      {"    SystemUsesLightTheme    REG_DWORD    0x0\r\n", true},
      {"    SystemUsesLightTheme    REG_DWORD    0x10\r\n", false},
      {"    SystemUsesLightTheme    REG_SZ    1\r\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(reg_output_is_dark(c.output), c.dark) << c.output.value_or("(none)");
}

// The registry tool of the system itself, asked about the value as it changes.
TEST(ThemeProbe, AsksTheRegistryTool) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  const wchar_t* name = L"SystemUsesLightTheme";
  auto set_number = [&](DWORD value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
  };
  set_number(1);
  EXPECT_FALSE(tray::probe_dark_theme());
  set_number(0);
  EXPECT_TRUE(tray::probe_dark_theme());
  // 16 is printed as 0x10, the same case as in the table above.
  set_number(16);
  EXPECT_FALSE(tray::probe_dark_theme());
  const wchar_t text[] = L"1";
  // sizeof counts the terminating null too, 4 bytes here, as REG_SZ data must.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text, sizeof text), ERROR_SUCCESS);
  EXPECT_TRUE(tray::probe_dark_theme());
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
  EXPECT_TRUE(tray::probe_dark_theme());  // older systems have no such value
}

}  // namespace
}  // namespace tesselyn::platform::windows
