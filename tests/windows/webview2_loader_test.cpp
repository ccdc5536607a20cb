// Loading the web view's loader library at run time, against stand-in libraries built for the
// test: what the program finds, what it reports when the library, an export or the runtime is
// missing, and that the creation export it found is the one it calls.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

#include "environment_record.h"
#include "platform/windows/web_view/webview2_loader.h"

using namespace tesselyn::platform::windows;
using namespace tesselyn::webview2;

namespace {

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

const std::wstring kWorking = wide(FAKE_WEBVIEW2_DIR "/WebView2Loader.dll");
const std::wstring kWithoutCreate = wide(FAKE_WEBVIEW2_BROKEN_DIR "/WebView2Loader.dll");

struct RuntimeVersion {
  explicit RuntimeVersion(const wchar_t* version) { SetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", version); }
  ~RuntimeVersion() { SetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", nullptr); }
};

TEST(WebView2Loader, ReportsWhatIsMissing) {
  const struct {
    const char* name;
    std::wstring path;
    LibraryProblem problem;
  } cases[] = {
      {"no file there", wide(FAKE_WEBVIEW2_DIR "/absent/WebView2Loader.dll"), LibraryProblem::absent},
      {"a file that is not a library", wide(FAKE_WEBVIEW2_DIR "/../not-a-library.dll"), LibraryProblem::not_loadable},
      {"a library without the creation export", kWithoutCreate, LibraryProblem::export_missing},
  };
  for (const auto& c : cases) {
    const auto loaded = load_webview2_loader(c.path);
    ASSERT_TRUE(std::holds_alternative<LibraryProblem>(loaded)) << c.name;
    EXPECT_EQ(std::get<LibraryProblem>(loaded), c.problem) << c.name;
  }
}

TEST(WebView2Loader, TellsAnInstalledRuntimeFromNone) {
  auto loaded = load_webview2_loader(kWorking);
  ASSERT_TRUE(std::holds_alternative<WebView2Loader>(loaded));
  const auto& loader = std::get<WebView2Loader>(loaded);
  {
    RuntimeVersion none(nullptr);
    EXPECT_EQ(installed_runtime_version(loader), std::nullopt);
  }
  {
    RuntimeVersion installed(L"131.0.2903.70");
    EXPECT_EQ(installed_runtime_version(loader), std::optional<std::wstring>(L"131.0.2903.70"));
  }
}

using CreationRecord = tesselyn::platform::windows::fake::EnvironmentRecord;

TEST(WebView2Loader, CallsTheCreationExportItFound) {
  auto loaded = load_webview2_loader(kWorking);
  ASSERT_TRUE(std::holds_alternative<WebView2Loader>(loaded));
  const auto& loader = std::get<WebView2Loader>(loaded);
  RuntimeVersion installed(L"120.0.2210.91");
  CreationRecord record;
  ASSERT_EQ(loader.create_environment(nullptr, nullptr, nullptr, &record), S_OK);
  EXPECT_EQ(record.result, S_OK);
  EXPECT_EQ(record.version, L"120.0.2210.91");
}

TEST(WebView2Loader, LooksBesideTheProgram) {
  // The test program is built in the build folder; Windows names it with backslashes.
  std::wstring expected = wide(TESSELYN_TEST_PROGRAM_DIR "/WebView2Loader.dll");
  for (auto& c : expected)
    if (c == L'/') c = L'\\';
  const std::wstring path = webview2_loader_beside_program();
  EXPECT_TRUE(path.ends_with(expected)) << std::string(path.begin(), path.end());
}

}  // namespace
