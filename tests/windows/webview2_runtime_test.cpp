// Finding the web view's runtime: the installer's registry value, read as text only, and the
// rule that an empty or all-zero version means no runtime.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/webview2_runtime.h"

namespace tesselyn::platform::windows {
namespace {

TEST(WebView2Runtime, AVersionAboveZeroMeansInstalled) {
  struct Case {
    const wchar_t* version;
    bool usable;
  } cases[] = {
      {L"120.0.2210.91", true}, {L"0.0.0.1", true},  {L"86.0.616.0", true}, {L"0.0.0.0", false},
      {L"", false},             {L"0", false},       {L"1..2", false},      {L".1", false},
      {L"120.0.2210.", false},  {L"v120", false},    {L" 120", false},      {L"120.0 beta", false},
  };
  for (const Case& c : cases) EXPECT_EQ(usable_runtime_version(c.version), c.usable) << std::wstring(c.version).size();
}

class RegisteredVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    key = L"Software\\Tesselyn-test-" + std::to_wstring(GetCurrentProcessId()) + L"\\Clients";
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(handle);
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Tesselyn-test-" + std::to_wstring(GetCurrentProcessId())).c_str());
  }
  std::wstring key;
  HKEY handle = nullptr;
};

TEST_F(RegisteredVersion, ReadsTextAndNothingElse) {
  EXPECT_EQ(registered_runtime_version(HKEY_CURRENT_USER, key.c_str()), std::nullopt) << "no value yet";
  const std::wstring text = L"131.0.2903.70";
  RegSetValueExW(handle, L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  EXPECT_EQ(registered_runtime_version(HKEY_CURRENT_USER, key.c_str()), text);
  const DWORD number = 131;
  RegSetValueExW(handle, L"pv", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  EXPECT_EQ(registered_runtime_version(HKEY_CURRENT_USER, key.c_str()), std::nullopt) << "a number is not a version";
}

TEST(WebView2Runtime, WineHasNoRuntimeAndSaysSo) {
  // A fresh prefix has neither the registration nor a loader beside this program.
  EXPECT_EQ(web_view_runtime_problem(), std::optional<std::string>("the WebView2 runtime is not installed"));
}

}  // namespace
}  // namespace tesselyn::platform::windows
