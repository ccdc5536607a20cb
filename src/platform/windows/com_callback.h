// Handler objects for the web view's events and completions, made from a function: reference
// counting, QueryInterface for the one interface, and no exception leaving Invoke (it answers
// E_UNEXPECTED instead).
#pragma once

#include <atomic>
#include <exception>
#include <utility>

#include "platform/windows/com_ref.h"

namespace tesselyn::windows {

namespace detail {

template <class Interface, class Function, class... Args>
class Callback final : public Interface {
 public:
  explicit Callback(Function function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, Interface::iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return function_(args...);
    } catch (const std::exception&) {
      return E_UNEXPECTED;
    }
  }

 private:
  std::atomic<ULONG> references_{1};
  Function function_;
};

template <class Method>
struct InvokeOf;
template <class Owner, class... Args>
struct InvokeOf<HRESULT (STDMETHODCALLTYPE Owner::*)(Args...)> {
  template <class Interface, class Function>
  using Callback = detail::Callback<Interface, Function, Args...>;
};

}  // namespace detail

// A new handler implementing `Interface` whose Invoke calls `function` with the same arguments.
template <class Interface, class Function>
ComRef<Interface> make_callback(Function function) {
  using Made = typename detail::InvokeOf<decltype(&Interface::Invoke)>::template Callback<Interface, Function>;
  return ComRef<Interface>(new Made(std::move(function)));
}

}  // namespace tesselyn::windows
