// Completion and event handlers the runtime calls back: one small COM object around a function.
// Nothing thrown inside may reach the runtime, so an exception becomes E_UNEXPECTED.
#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "platform/windows/com/com_ref.h"

namespace tesselyn::platform::windows {

namespace callback_detail {

template <class Method>
struct Signature;
template <class Interface, class... Args>
struct Signature<HRESULT (Interface::*)(Args...)> {
  using Function = std::function<HRESULT(Args...)>;
};

template <class Interface, class Function>
class Callback;

template <class Interface, class... Args>
class Callback<Interface, std::function<HRESULT(Args...)>> final : public Interface {
 public:
  explicit Callback(std::function<HRESULT(Args...)> body) : body_(std::move(body)) {}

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
      return body_(args...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  std::atomic<ULONG> references_{1};
  std::function<HRESULT(Args...)> body_;
};

}  // namespace callback_detail

// A handler of `Interface` (which has one method, Invoke) that calls `body` with Invoke's
// arguments.
template <class Interface, class Body>
ComRef<Interface> make_callback(Body body) {
  using Function = typename callback_detail::Signature<decltype(&Interface::Invoke)>::Function;
  return ComRef<Interface>(new callback_detail::Callback<Interface, Function>(Function(std::move(body))));
}

}  // namespace tesselyn::platform::windows
