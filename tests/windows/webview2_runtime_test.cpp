// Finding the runtime at start-up, against stand-in libraries built for the test: a loader beside
// the program first, then the runtime's client library in the folders registered per channel (in
// keys of this test's own); what is used, and what the user and the crash record are told when
// nothing works.
#include <windows.h>

#include <gtest/gtest.h>

#include <objbase.h>

#include <optional>
#include <string>
#include <vector>

#include "environment_record.h"
#include "platform/windows/com/com_ref.h"
#include "platform/windows/web_view/webview2_options.h"
#include "platform/windows/web_view/webview2_runtime.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;
using tesselyn::platform::windows::ComRef;

// A path of the build folder as Wine shows it (the build machine's root is drive Z:).
std::wstring host_path(const std::string& path) {
  // Each char becomes one wchar_t, so this holds for ASCII paths only. For example /build/fake
  // becomes Z:\build\fake.
  std::wstring wide = L"Z:" + std::wstring(path.begin(), path.end());
  for (auto& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

// The reverse of the widening in host_path, equally limited to ASCII: a wider character would lose
// its upper bits. It serves expected texts and failure output.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

const std::wstring kRuntimes = host_path(FAKE_RUNTIME_DIR);
// The version is the last folder of the path. The working and without_create variants thus share a
// version number and differ only in the library they hold.
std::wstring runtime_folder(const wchar_t* variant) {
  return kRuntimes + L"\\" + variant + L"\\" + FAKE_RUNTIME_VERSION;
}

// The states of the loader library beside the program: no file, a usable one, and one that lacks
// the functions looked for.
enum class Loader { none, working, without_create };

std::wstring loader_path(Loader loader) {
  switch (loader) {
    case Loader::working:
      return host_path(FAKE_WEBVIEW2_DIR "/working/WebView2Loader.dll");
    case Loader::without_create:
      return host_path(FAKE_WEBVIEW2_DIR "/without_create/WebView2Loader.dll");
    case Loader::none:
      break;
  }
  // Loader::none still yields a full path, to a folder named absent, so the search has a file to
  // look for and fails to find it.
  return host_path(FAKE_WEBVIEW2_DIR "/absent/WebView2Loader.dll");
}

using CreationRecord = tesselyn::platform::windows::fake::EnvironmentRecord;

// One runtime to write into the test's registry keys. {0, 1, folder} registers the folder for
// channel 0, stable in the expected errors, under the key that plays the machine.
struct Registration {
  std::size_t channel;  // in kReleaseChannels
  std::size_t place;    // 0: standing in for this user, 1: for the machine
  std::wstring folder;
};

// One row of the table: what is set up, then what must come out. A row with a version expects
// success and its last three fields go unread; a row without one expects a problem, described by
// them.
struct Case {
  const char* name;
  Loader loader;
  const wchar_t* loader_version;  // the loader's runtime; none: it finds none
  std::vector<Registration> registered;
  // Found: the version the environment reports. Else the problem.
  std::optional<std::wstring> version = std::nullopt;
  RuntimeProblemKind kind = RuntimeProblemKind::not_installed;
  std::vector<std::string> error = {};  // parts of the start-up's error, in order
  // An empty text is found in any message, so a row that leaves this out would check nothing about
  // the message.
  std::wstring message = {};            // part of the user's message
};

class RuntimeSearchTest : public ::testing::Test {
 protected:
  // The process id keeps two runs at the same time from sharing keys.
  void SetUp() override { base = L"Software\\Tesselyn-test-runtime-" + std::to_wstring(GetCurrentProcessId()); }
  void TearDown() override {
    // The keys and the variable outlive a test, the keys even the process, so both are removed
    // here.
    RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
    SetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", nullptr);
  }

  // Puts the registry and the environment into the state the case describes and returns a search
  // that points at it. Both places lie under HKEY_CURRENT_USER, so the machine's registrations can
  // be played without administrator rights.
  RuntimeSearch search_for(const Case& c) {
    // The table runs through many cases in one test, so registrations of the case before must go
    // first. On the first call there is nothing to delete, and the result is ignored.
    RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
    RuntimeSearch search{loader_path(c.loader),
                         {{HKEY_CURRENT_USER, base + L"\\User", "this user"},
                          {HKEY_CURRENT_USER, base + L"\\Machine", "this computer"}},
                         ChannelOrder::stable_first};
    for (const auto& r : c.registered) {
      const std::wstring key = search.places[r.place].key + L"\\" + kReleaseChannels[r.channel].client_id;
      // RegSetKeyValueW creates the key if needed. The size is in bytes and includes the
      // terminating null: a folder of 4 characters takes (4 + 1) * 2 = 10 bytes.
      RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"EBWebView", REG_SZ, r.folder.c_str(),
                      static_cast<DWORD>((r.folder.size() + 1) * sizeof(wchar_t)));
    }
    // A null version removes the variable, which also clears what an earlier case set.
    SetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", c.loader_version);
    return search;
  }

  std::wstring base;
};

TEST_F(RuntimeSearchTest, TheLoaderFirstThenTheRegisteredChannelsElseWhatIsMissing) {
  const std::wstring working = runtime_folder(L"working");
  const std::wstring broken = runtime_folder(L"without_create");
  const std::wstring not_a_library = runtime_folder(L"not-a-library");
  const std::wstring empty = kRuntimes + L"\\absent\\130.0.2849.80";
  const std::wstring old = kRuntimes + L"\\working\\80.0.361.111";
  const std::string client = "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  const std::wstring kBrokenRuntime = L"found the Microsoft Edge WebView2 Runtime but could not start it";
  const Case cases[] = {
      {"nothing anywhere", Loader::none, nullptr, {}, std::nullopt, RuntimeProblemKind::not_installed,
       {"the WebView2 runtime is not installed (WebView2Loader.dll beside the program is missing; "
        "no runtime registered in any release channel)"},
       kNoRuntimeMessage},
      {"a registered runtime", Loader::none, nullptr, {{0, 1, working}}, FAKE_RUNTIME_VERSION},
      {"the loader and its runtime come first", Loader::working, L"131.0.2903.70", {{0, 0, working}},
       L"131.0.2903.70"},
      {"a loader that finds no runtime", Loader::working, nullptr, {{0, 0, working}}, FAKE_RUNTIME_VERSION},
      {"a loader without its functions, and a runtime", Loader::without_create, L"131.0.2903.70",
       {{0, 0, working}}, FAKE_RUNTIME_VERSION},
      {"a loader without its functions alone", Loader::without_create, nullptr, {}, std::nullopt,
       RuntimeProblemKind::cannot_start,
       {"the WebView2 runtime could not be started (WebView2Loader.dll beside the program lacks its functions; "
        "no runtime registered in any release channel)"},
       L"could not use the WebView2Loader.dll beside it"},
      {"a folder without the library", Loader::none, nullptr, {{0, 0, empty}}, std::nullopt,
       RuntimeProblemKind::not_installed,
       {"the WebView2 runtime is not installed (WebView2Loader.dll beside the program is missing; "
        "stable channel for this user: " + narrow(empty) + client + " is missing)"},
       kNoRuntimeMessage},
      {"a runtime too old", Loader::none, nullptr, {{0, 0, old}}, std::nullopt, RuntimeProblemKind::not_installed,
       {"stable channel for this user: " + narrow(old) + " is no runtime from 86.0.616.0 on)"}, kNoRuntimeMessage},
      {"a library without the function", Loader::none, nullptr, {{0, 1, broken}}, std::nullopt,
       RuntimeProblemKind::cannot_start,
       {"the WebView2 runtime could not be started (", "stable channel for this computer: " + narrow(broken) + client +
                                                          " lacks its functions)"},
       kBrokenRuntime},
      {"a file that is not a library", Loader::none, nullptr, {{1, 0, not_a_library}}, std::nullopt,
       RuntimeProblemKind::cannot_start, {"beta channel for this user: " + narrow(not_a_library) + client +
                                          " could not be loaded)"},
       kBrokenRuntime},
      // Every channel is tried: one that does not work does not hide the next.
      {"a broken channel before a working one", Loader::none, nullptr, {{0, 0, broken}, {3, 1, working}},
       FAKE_RUNTIME_VERSION},
      // In channel order, this user's before the machine's; the user is told of the first.
      {"the first broken library is the one named", Loader::none, nullptr,
       {{2, 0, broken}, {0, 1, broken}, {0, 0, not_a_library}}, std::nullopt, RuntimeProblemKind::cannot_start,
       {"stable channel for this user: ", "\\not-a-library\\", "could not be loaded; stable channel for this computer: ",
        "lacks its functions; dev channel for this user: ", "lacks its functions)"},
       L"\\not-a-library\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The search runs anew for each row, after search_for has reset the shared state.
    auto found = find_web_view_runtime(search_for(c));
    if (c.version) {
      auto* create = std::get_if<CreateEnvironment>(&found);
      // The streamed part is evaluated only when the assertion fails, so reading the problem out
      // of the result does not throw on success.
      ASSERT_NE(create, nullptr) << std::get<RuntimeProblem>(found).error;
      // The record is the completion handler passed to the call; it keeps the result and version
      // handed to it. A fresh one per row prevents an earlier row's values from passing.
      CreationRecord record;
      ComRef<ICoreWebView2EnvironmentOptions> options(make_environment_options());
      ASSERT_EQ((*create)(nullptr, L"C:\\data", options.get(), &record), S_OK);
      EXPECT_EQ(record.result, S_OK);
      EXPECT_EQ(record.version, *c.version);
      continue;
    }
    auto* problem = std::get_if<RuntimeProblem>(&found);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->kind, c.kind);
    // Parts must appear one after another. In the last row "lacks its functions" is expected
    // twice, and the second search starts behind the first match.
    std::size_t from = 0;
    for (const auto& part : c.error) {
      const auto at = problem->error.find(part, from);
      EXPECT_NE(at, std::string::npos) << "\"" << part << "\" in order in: " << problem->error;
      // A missing part leaves the position alone, so the remaining parts are still checked from
      // the last match.
      if (at != std::string::npos) from = at + part.size();
    }
    EXPECT_NE(problem->message.find(c.message), std::wstring::npos) << narrow(problem->message);
  }
}

TEST_F(RuntimeSearchTest, TheRuntimesClientIsCalledAsEveryKnownCallerCallsIt) {
  Case c{"", Loader::none, nullptr, {{0, 0, runtime_folder(L"working")}}};
  auto found = find_web_view_runtime(search_for(c));
  auto* create = std::get_if<CreateEnvironment>(&found);
  ASSERT_NE(create, nullptr);
  // The stand-in refuses any other first two arguments, and options without a target version.
  CreationRecord record;
  ComRef<ICoreWebView2EnvironmentOptions> options(make_environment_options());
  EXPECT_EQ((*create)(nullptr, L"C:\\data", options.get(), &record), S_OK);
  EXPECT_EQ(record.result, S_OK);
  options->put_TargetCompatibleBrowserVersion(L"");
  CreationRecord refused;
  EXPECT_EQ((*create)(nullptr, L"C:\\data", options.get(), &refused), E_INVALIDARG);
  // The client starts the runtime it was found in, no other.
  CreationRecord elsewhere;
  EXPECT_EQ((*create)(L"C:\\other-runtime", L"C:\\data", options.get(), &elsewhere), E_INVALIDARG);
  // E_PENDING is what the record holds before anyone calls it, so the refusal came through the
  // return value alone.
  EXPECT_EQ(elsewhere.result, E_PENDING) << "never called";
}

// Uses the program's real search instead of the fixture's keys, so its outcome depends on the
// machine: an installed runtime would make it fail.
TEST(WebView2Runtime, WineHasNoRuntimeAndSaysSo) {
  // A fresh prefix has neither a registration nor a loader beside this program.
  auto found = find_web_view_runtime(program_runtime_search());
  auto* problem = std::get_if<RuntimeProblem>(&found);
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->kind, RuntimeProblemKind::not_installed);
  // Compared whole, unlike the parts in the table above, so any change of wording in this error
  // shows here.
  EXPECT_EQ(problem->error,
            "the WebView2 runtime is not installed (WebView2Loader.dll beside the program is missing; no runtime "
            "registered in any release channel)");
  EXPECT_EQ(problem->message, kNoRuntimeMessage);
}

}  // namespace
}  // namespace tesselyn::platform::windows
