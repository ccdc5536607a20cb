// A stand-in for the web view runtime's client library (EmbeddedBrowserWebView.dll, in the folder
// EBWebView\x64 of a runtime version folder), which tests place in a runtime folder they
// register. It answers environment creation as the runtime is known to: it refuses other
// arguments than the ones every known caller passes, and options without a target version; its
// environment reports the version its folder is named after and makes controllers around fake web
// views (fake_web_view_host.h).
//
// When the variable FAKE_WEBVIEW2_REPORT names a file, it adds a line there for what it was asked
// ("create <runtime type> <user data folder>", "window <class> <process id>", "navigate <address>")
// and, after a navigation, sets the event that FAKE_WEBVIEW2_NAVIGATED names: a test of the whole
// program reads the file once the event is set.
//
// Built with FAKE_WEBVIEW2_WITHOUT_CREATE, it lacks the creation export.
#include <objbase.h>

#include <string>

#include "fake_web_view_host.h"
#include "platform/windows/web_view/webview2.h"

using namespace tesselyn::webview2;
using tesselyn::platform::windows::ComRef;
namespace fake = tesselyn::platform::windows::fake;

namespace {

#ifndef FAKE_WEBVIEW2_WITHOUT_CREATE
std::wstring variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

void report(const std::wstring& line) {
  const std::wstring path = variable(L"FAKE_WEBVIEW2_REPORT");
  if (path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text(WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                       nullptr),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(),
                      static_cast<int>(text.size()), nullptr, nullptr);
  text += '\n';
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void signal_navigated() {
  const std::wstring name = variable(L"FAKE_WEBVIEW2_NAVIGATED");
  if (name.empty()) return;
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str())) {
    SetEvent(event);
    CloseHandle(event);
  }
}

// The name of the version folder this library sits in: <version>\EBWebView\x64\<this file>.
std::wstring own_version() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_version), &self);
  wchar_t path[MAX_PATH]{};
  std::wstring folder(path, GetModuleFileNameW(self, path, MAX_PATH));
  const auto up = [&folder] {
    const auto slash = folder.find_last_of(L"\\/");
    folder.resize(slash == std::wstring::npos ? 0 : slash);
  };
  for (int i = 0; i < 3; ++i) up();  // the file's name, x64, EBWebView
  return folder.substr(folder.find_last_of(L"\\/") + 1);
}

std::wstring class_of(HWND window) {
  wchar_t name[64]{};
  GetClassNameW(window, name, 64);
  return name;
}

// The runtime refuses options whose target version is null; the version is asked of the
// interface the options object answers for.
bool has_target_version(IUnknown* options) {
  if (!options) return false;
  ComRef<ICoreWebView2EnvironmentOptions> asked;
  if (FAILED(options->QueryInterface(ICoreWebView2EnvironmentOptions::iid, reinterpret_cast<void**>(asked.put()))) ||
      !asked)
    return false;
  LPWSTR version = nullptr;
  const bool given = SUCCEEDED(asked->get_TargetCompatibleBrowserVersion(&version)) && version && *version;
  CoTaskMemFree(version);
  return given;
}

#endif

}  // namespace

extern "C" {

#ifndef FAKE_WEBVIEW2_WITHOUT_CREATE
__declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  if (!done) return E_POINTER;
  report(L"create " + std::to_wstring(runtime_type) + L" " + (user_data_folder ? user_data_folder : L"(none)"));
  if (check_running_instance != 1 || runtime_type != kInstalledRuntimeType || !has_target_version(options))
    return E_INVALIDARG;
  const auto environment = fake::make_library_environment(own_version(), [](HWND parent, fake::WebView& view) {
    DWORD process = 0;
    GetWindowThreadProcessId(parent, &process);
    report(L"window " + class_of(parent) + L" " + std::to_wstring(process));
    view.on_navigate = [](const std::wstring& uri) {
      report(L"navigate " + uri);
      signal_navigated();
    };
  });
  done->Invoke(S_OK, environment.get());
  return S_OK;
}
#else
// Something to export, so that the library is one.
__declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironment() { return E_NOTIMPL; }
#endif

}  // extern "C"
