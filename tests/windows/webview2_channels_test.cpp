// The runtime's registrations per release channel: read from keys of this test's own (standing in
// for this user's and the machine's), in channel order and place order, text values only; and the
// version a runtime folder is named after.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/web_view/webview2_channels.h"

namespace tesselyn::platform::windows {
namespace {

// One to four parts are accepted, and the ones left out count as zero: "120" is 120.0.0.0. An
// empty part, a fifth part or any other character refuses the whole text. So does the ten-digit
// part, although 1234567890 would fit in 32 bits.
TEST(RuntimeVersion, DottedNumbersOnlyAndComparedInOrder) {
  const struct {
    const wchar_t* text;
    std::optional<RuntimeVersion> version;
  } cases[] = {
      {L"130.0.2849.80", RuntimeVersion{130, 0, 2849, 80}},
      {L"86.0.616.0", RuntimeVersion{86, 0, 616, 0}},
      {L"120", RuntimeVersion{120, 0, 0, 0}},
      {L"0.0.0.1", RuntimeVersion{0, 0, 0, 1}},
      {L"", std::nullopt},
      {L"1..2", std::nullopt},
      {L".1", std::nullopt},
      {L"120.0.2210.", std::nullopt},
      {L"1.2.3.4.5", std::nullopt},
      {L"v120", std::nullopt},
      {L" 120", std::nullopt},
      {L"120.0 beta", std::nullopt},
      {L"1234567890.0.0.0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_runtime_version(c.text), c.version) << std::wstring(c.text).size();

  EXPECT_LT(*parse_runtime_version(L"86.0.615.99"), kOldestRuntime);
  // As text "9" sorts after "86"; compared as numbers, 9 comes before 86.
  EXPECT_LT(*parse_runtime_version(L"9.0.999.0"), kOldestRuntime) << "numbers, not text";
  EXPECT_GE(*parse_runtime_version(L"86.0.616.0"), kOldestRuntime);
  // The reverse trap: as text "100" would sort before "86" and a newer runtime would be turned
  // away.
  EXPECT_GE(*parse_runtime_version(L"100.0.0.0"), kOldestRuntime);
}

// One trailing backslash is ignored and a bare name needs no folder before it, but a version
// further up the path doesn't count: with "Application" as the last name there is none.
TEST(RuntimeVersion, IsTheFoldersLastName) {
  EXPECT_EQ(folder_version(L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\130.0.2849.80"),
            (RuntimeVersion{130, 0, 2849, 80}));
  EXPECT_EQ(folder_version(L"C:\\Runtime\\131.0.2903.70\\"), (RuntimeVersion{131, 0, 2903, 70}));
  EXPECT_EQ(folder_version(L"131.0.2903.70"), (RuntimeVersion{131, 0, 2903, 70}));
  EXPECT_EQ(folder_version(L"C:\\131.0.2903.70\\Application"), std::nullopt);
  EXPECT_EQ(folder_version(L""), std::nullopt);
}

// Only the exact text "1" turns the order round. "11" shows that beginning with it isn't enough,
// and an unset variable means stable first.
TEST(ReleaseChannels, TheEnvironmentMayAskForTheLeastStableFirst) {
  const struct {
    const wchar_t* value;
    ChannelOrder order;
  } cases[] = {
      {nullptr, ChannelOrder::stable_first},
      {L"0", ChannelOrder::stable_first},
      {L"11", ChannelOrder::stable_first},
      {L"1", ChannelOrder::canary_first},
  };
  for (const auto& c : cases) {
    // A null value removes the variable, so the first case tests the unset state whatever the
    // machine had set.
    SetEnvironmentVariableW(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", c.value);
    EXPECT_EQ(channel_order_from_environment(), c.order) << (c.value ? std::wstring(c.value).size() : 99);
  }
  // The environment is shared by the whole process; a value left behind would reach later tests.
  SetEnvironmentVariableW(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", nullptr);
}

TEST(ReleaseChannels, TheProgramReadsThisUsersRegistrationsBeforeTheMachines) {
  const auto places = runtime_registry_places();
  ASSERT_EQ(places.size(), 2u);
  // The order of this list carries meaning: within one channel, runtimes are reported in the order
  // of the places.
  EXPECT_EQ(places[0].root, HKEY_CURRENT_USER);
  EXPECT_EQ(places[1].root, HKEY_LOCAL_MACHINE);
  for (const auto& place : places) EXPECT_EQ(place.key, L"Software\\Microsoft\\EdgeUpdate\\ClientState");
}

// Puts both places under the current user's root, so the test needs no administrator rights and
// leaves the real registrations alone.
class Registrations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test runs at the same time from sharing, or deleting, each other's
    // keys.
    base = L"Software\\Tesselyn-test-channels-" + std::to_wstring(GetCurrentProcessId());
    places = {{HKEY_CURRENT_USER, base + L"\\User", "this user"}, {HKEY_CURRENT_USER, base + L"\\Machine", "this computer"}};
  }
  // Removes both places in one go, as they lie below `base`. It runs after a failed assertion in
  // the test body too.
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str()); }

  // Creates the channel's key if needed and writes its value. `place` and `channel` index `places`
  // and `kReleaseChannels`, and `type` can be one that the reader has to skip.
  void set(std::size_t place, std::size_t channel, DWORD type, const std::wstring& text) {
    const std::wstring key = places[place].key + L"\\" + kReleaseChannels[channel].client_id;
    // The size is in bytes and counts the terminator, so an empty text still writes two bytes.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"EBWebView", type, text.c_str(),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  // Flattens each runtime to "channel/place=folder", so one comparison checks content and order
  // together and a mismatch is readable. The folder is narrowed character by character, which
  // suits ASCII paths.
  static std::vector<std::string> found(const std::vector<RegisteredRuntime>& runtimes) {
    std::vector<std::string> names;
    for (const auto& runtime : runtimes)
      names.push_back(std::string(runtime.channel) + "/" + runtime.place + "=" +
                      std::string(runtime.folder.begin(), runtime.folder.end()));
    return names;
  }

  std::wstring base;
  std::vector<RegistryPlace> places;
};

TEST_F(Registrations, ChannelByChannelAndPlaceByPlace) {
  EXPECT_TRUE(registered_runtimes(places, ChannelOrder::stable_first).empty()) << "nothing registered yet";
  set(0, 1, REG_SZ, L"C:\\user\\beta");
  set(1, 0, REG_SZ, L"C:\\machine\\stable");
  set(1, 3, REG_SZ, L"C:\\machine\\canary");
  set(0, 3, REG_SZ, L"C:\\user\\canary");
  // Not runtimes: a value that is not text, and an empty one.
  set(0, 2, REG_BINARY, L"C:\\user\\dev");
  set(1, 2, REG_SZ, L"");
  // The channel is the outer order and the place the inner one: canary lists this user before the
  // computer although the computer's value was written first. The two unusable dev values leave no
  // entry.
  EXPECT_EQ(found(registered_runtimes(places, ChannelOrder::stable_first)),
            (std::vector<std::string>{"stable/this computer=C:\\machine\\stable", "beta/this user=C:\\user\\beta",
                                      "canary/this user=C:\\user\\canary", "canary/this computer=C:\\machine\\canary"}));
  // Only the channels are reversed; within canary this user still comes first.
  EXPECT_EQ(found(registered_runtimes(places, ChannelOrder::canary_first)),
            (std::vector<std::string>{"canary/this user=C:\\user\\canary", "canary/this computer=C:\\machine\\canary",
                                      "beta/this user=C:\\user\\beta", "stable/this computer=C:\\machine\\stable"}));
}

TEST_F(Registrations, ALongFolderIsReadWhole) {
  // The folder is 3 + 600 + 1 + 13 = 617 characters long, well past the 260 of MAX_PATH, so a
  // buffer of that fixed size would cut it short.
  const std::wstring folder = L"C:\\" + std::wstring(600, L'x') + L"\\130.0.2849.80";
  set(0, 0, REG_SZ, folder);
  const auto runtimes = registered_runtimes(places, ChannelOrder::stable_first);
  ASSERT_EQ(runtimes.size(), 1u);
  EXPECT_EQ(runtimes[0].folder, folder);
}

}  // namespace
}  // namespace tesselyn::platform::windows
