/*
 * Implements the options object handed to the runtime when an environment is created, along with
 * the custom scheme registration it carries. Both are COM objects that count their own references
 * and delete themselves at zero. Strings and arrays leave through getters as task memory that the
 * caller frees, while setters copy the text they receive. The options object holds one reference
 * to each registration in its list and adds another for each pointer it gives out.
 */
#include "platform/windows/web_view/webview2_options.h"

#include <objbase.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <vector>

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;

// The runtime frees what a getter returns with CoTaskMemFree.
HRESULT task_copy(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!*out) return E_OUTOFMEMORY;
  // The extra character copies the terminator as well, so empty text still yields an allocated,
  // valid string.
  std::wmemcpy(*out, text.c_str(), text.size() + 1);
  return S_OK;
}

// The last reference's release deletes the object.
template <class T>
ULONG release(std::atomic<ULONG>& references, T* self) {
  // The count lives inside the object, so the result is kept in a local and can be returned after
  // the delete. T is the concrete class, which lets delete run the right destructor.
  const ULONG left = --references;
  if (left == 0) delete self;
  return left;
}

// Describes one scheme to the runtime. Its initial values already suit the program's own page, so
// the options object creates it without calling a setter.
class SchemeRegistration final : public ICoreWebView2CustomSchemeRegistration {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, ICoreWebView2CustomSchemeRegistration::iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // A pointer given out by QueryInterface carries its own reference, which the receiver must
    // release.
    AddRef();
    *out = static_cast<ICoreWebView2CustomSchemeRegistration*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return release(references_, this); }
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override { return task_copy(kSchemeName, name); }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override { return get(secure_, value); }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL value) override { return secure_ = value, S_OK; }
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    if (!count || !origins) return E_POINTER;
    *count = 0;
    *origins = nullptr;
    // An empty list succeeds with a count of 0 and a null array, so there is nothing to free.
    if (origins_.empty()) return S_OK;
    auto* array = static_cast<LPWSTR*>(CoTaskMemAlloc(origins_.size() * sizeof(LPWSTR)));
    if (!array) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < origins_.size(); ++i)
      if (FAILED(task_copy(origins_[i], &array[i]))) {
        // Frees only the copies already made: if the third fails, i is 2 and entries 0 and 1 are
        // freed. The outputs still hold 0 and null from above.
        for (std::size_t j = 0; j < i; ++j) CoTaskMemFree(array[j]);
        CoTaskMemFree(array);
        return E_OUTOFMEMORY;
      }
    *count = static_cast<UINT32>(origins_.size());
    *origins = array;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 count, LPCWSTR* origins) override {
    if (count && !origins) return E_POINTER;
    // Replaces the whole list, including the initial page origin; a count of 0 clears it, and
    // origins may then be null.
    origins_.assign(origins, origins + count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override { return get(authority_, value); }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL value) override { return authority_ = value, S_OK; }

 private:
  static HRESULT get(BOOL field, BOOL* out) { return out ? (*out = field, S_OK) : E_POINTER; }
  // Starts at 1 for the reference held by whoever creates the object.
  std::atomic<ULONG> references_{1};
  // Secure only takes effect with an authority; requests carrying an Origin (fetch, module
  // scripts) are let through from the page's own origin only.
  BOOL secure_ = TRUE;
  BOOL authority_ = TRUE;
  std::vector<std::wstring> origins_{kPageOrigin};
};

// Both bases derive from IUnknown separately, and the single AddRef and Release below override
// both, so every interface pointer shares one count.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions, public ICoreWebView2EnvironmentOptions4 {
 public:
  EnvironmentOptions() { registrations_.push_back(new SchemeRegistration); }
  // Gives up only this object's references; a registration the runtime still holds lives on.
  ~EnvironmentOptions() {
    for (auto* registration : registrations_) registration->Release();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, ICoreWebView2EnvironmentOptions::iid)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);  // one IUnknown for the object's identity
    } else if (IsEqualGUID(iid, ICoreWebView2EnvironmentOptions4::iid)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return release(references_, this); }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return task_copy(arguments_, value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override { return set(arguments_, value); }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return task_copy(language_, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return set(language_, value); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return task_copy(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return set(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    return allow ? (*allow = single_sign_on_, S_OK) : E_POINTER;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    return single_sign_on_ = allow, S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (!count || !registrations) return E_POINTER;
    // Only the pointers are copied into task memory. The caller frees the array and releases each
    // entry.
    auto* array = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        CoTaskMemAlloc(registrations_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (!array) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < registrations_.size(); ++i) {
      array[i] = registrations_[i];
      array[i]->AddRef();
    }
    *count = static_cast<UINT32>(registrations_.size());
    *registrations = array;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
      UINT32 count, ICoreWebView2CustomSchemeRegistration** registrations) override {
    if (count && !registrations) return E_POINTER;
    // New entries gain a reference before old ones lose theirs. An object in both lists goes from
    // 1 to 2 and back to 1; the other order would delete it before it is stored again.
    for (UINT32 i = 0; i < count; ++i) registrations[i]->AddRef();
    for (auto* old : registrations_) old->Release();
    registrations_.assign(registrations, registrations + count);
    return S_OK;
  }

 private:
  // Null is stored as empty text, since a wstring cannot be assigned from a null pointer. For the
  // target version this clears the initial value and does not restore it.
  static HRESULT set(std::wstring& field, LPCWSTR value) { return field = value ? value : L"", S_OK; }
  std::atomic<ULONG> references_{1};
  // Only target_version_ starts with text; the other two are returned as empty strings until set.
  std::wstring arguments_, language_, target_version_{kTargetRuntimeVersion};
  BOOL single_sign_on_ = FALSE;
  std::vector<ICoreWebView2CustomSchemeRegistration*> registrations_;
};

}  // namespace

// The caller receives the object's first reference and must release it once done.
ICoreWebView2EnvironmentOptions* make_environment_options() { return new EnvironmentOptions; }

}  // namespace tesselyn::platform::windows
