// A stand-in for the web view's loader library, built as WebView2Loader.dll for the loader
// tests. Its runtime version comes from the variable FAKE_WEBVIEW2_VERSION (unset: no runtime,
// answered as the real loader does); its environment reports that version. Built with
// FAKE_WEBVIEW2_WITHOUT_CREATE, it lacks the environment-creation export.
#include <objbase.h>

#include <atomic>
#include <cwchar>
#include <string>

#include "platform/windows/webview2.h"

using namespace tesselyn::webview2;

namespace {

std::wstring runtime_version() {
  wchar_t value[128];
  const DWORD length = GetEnvironmentVariableW(L"FAKE_WEBVIEW2_VERSION", value, 128);
  return length > 0 && length < 128 ? std::wstring(value, length) : std::wstring();
}

LPWSTR task_copy(const std::wstring& text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

struct FakeEnvironment final : ICoreWebView2Environment {
  std::atomic<ULONG> references{1};
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, ICoreWebView2Environment::iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                                      ICoreWebView2WebResourceResponse**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    *version = task_copy(runtime_version());
    return *version ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                           EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override { return E_NOTIMPL; }
};

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  *version = nullptr;
  const std::wstring found = runtime_version();
  if (found.empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  *version = task_copy(found);
  return *version ? S_OK : E_OUTOFMEMORY;
}

#ifndef FAKE_WEBVIEW2_WITHOUT_CREATE
__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  if (!done) return E_POINTER;
  if (runtime_version().empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  auto* environment = new FakeEnvironment;
  done->Invoke(S_OK, environment);
  environment->Release();
  return S_OK;
}
#endif

}  // extern "C"
