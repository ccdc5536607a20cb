// A stand-in for the web view's loader library, built as WebView2Loader.dll for the loader
// tests. Its runtime version comes from the variable FAKE_WEBVIEW2_VERSION (unset: no runtime,
// answered as the real loader does); its environment reports that version and makes controllers
// around fake web views (fake_web_view_host.h). Built with
// FAKE_WEBVIEW2_WITHOUT_CREATE, it lacks the environment-creation export.
#include <objbase.h>

#include <string>

#include "fake_web_view_host.h"
#include "platform/windows/web_view/webview2.h"

using namespace tesselyn::webview2;
using tesselyn::platform::windows::ComRef;
namespace fake = tesselyn::platform::windows::fake;

namespace {

std::wstring runtime_version() {
  wchar_t value[128];
  const DWORD length = GetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", value, 128);
  return length > 0 && length < 128 ? std::wstring(value, length) : std::wstring();
}

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  *version = nullptr;
  const std::wstring found = runtime_version();
  if (found.empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  *version = fake::task_copy(found);
  return *version ? S_OK : E_OUTOFMEMORY;
}

#ifndef FAKE_WEBVIEW2_WITHOUT_CREATE
__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  if (!done) return E_POINTER;
  if (runtime_version().empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  done->Invoke(S_OK, fake::make_library_environment(runtime_version()).get());
  return S_OK;
}
#endif

}  // extern "C"
