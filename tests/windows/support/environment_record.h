// A completion handler for environment creation that records what it was handed: the result and
// the environment's version. It lives on the test's stack (its reference count is not kept).
#pragma once

#include <objbase.h>

#include <string>

#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows::fake {

struct EnvironmentRecord final : webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
  HRESULT result = E_PENDING;  // until called
  std::wstring version;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT created, webview2::ICoreWebView2Environment* environment) override {
    result = created;
    LPWSTR text = nullptr;
    if (environment && SUCCEEDED(environment->get_BrowserVersionString(&text)) && text) version = text;
    CoTaskMemFree(text);
    return S_OK;
  }
};

}  // namespace tesselyn::platform::windows::fake
