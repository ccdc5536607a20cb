// One counted reference to a COM object, released at the end of its scope.
#pragma once

#include <unknwn.h>

#include <utility>

namespace tesselyn::platform::windows {

template <class T>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller holds (a new object, an out parameter's result).
  explicit ComRef(T* adopted) : object_(adopted) {}
  ComRef(const ComRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComRef() { reset(); }

  // A reference of its own to an object someone else holds.
  static ComRef share(T* object) {
    if (object) object->AddRef();
    return ComRef(object);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // For out parameters: releases what is held and hands over the slot.
  T** put() {
    reset();
    return &object_;
  }
  void reset() {
    if (object_) std::exchange(object_, nullptr)->Release();
  }

 private:
  T* object_ = nullptr;
};

// The object's `Interface`, or nothing when it does not offer it.
template <class Interface>
ComRef<Interface> query(IUnknown* object) {
  ComRef<Interface> found;
  if (object) object->QueryInterface(Interface::iid, reinterpret_cast<void**>(found.put()));
  return found;
}

}  // namespace tesselyn::platform::windows
