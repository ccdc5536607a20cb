// Loading the web view's loader library at run time, against stand-in libraries built for the
// test: what the program finds, what it reports when the library, an export or the runtime is
// missing, and that the creation export it found is the one it calls.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

#include "platform/windows/webview2_loader.h"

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
    LoaderProblem problem;
  } cases[] = {
      {"no file there", wide(FAKE_WEBVIEW2_DIR "/absent/WebView2Loader.dll"), LoaderProblem::library_missing},
      {"a file that is not a library", wide(FAKE_WEBVIEW2_DIR "/../not-a-library.dll"), LoaderProblem::library_missing},
      {"a library without the creation export", kWithoutCreate, LoaderProblem::export_missing},
  };
  for (const auto& c : cases) {
    const auto loaded = load_webview2_loader(c.path);
    ASSERT_TRUE(std::holds_alternative<LoaderProblem>(loaded)) << c.name;
    EXPECT_EQ(std::get<LoaderProblem>(loaded), c.problem) << c.name;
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

// Records what environment creation hands back.
struct CreationRecord final : ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
  HRESULT result = E_PENDING;
  std::wstring version;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT created, ICoreWebView2Environment* environment) override {
    result = created;
    LPWSTR text = nullptr;
    if (environment && SUCCEEDED(environment->get_BrowserVersionString(&text)) && text) version = text;
    CoTaskMemFree(text);
    return S_OK;
  }
};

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
