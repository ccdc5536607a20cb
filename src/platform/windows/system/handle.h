// A kernel handle that closes itself.
#pragma once

#include <windows.h>

#include <utility>

namespace tesselyn::platform::windows {

// Sole owner of a handle: it can be moved but not copied, so CloseHandle runs once per handle.
class Handle {
 public:
  Handle() = default;
  // CreateFileW signals failure with INVALID_HANDLE_VALUE, other calls with null; folding both
  // into null lets operator bool test either.
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  // Without the self-move test, reset would close the very handle being kept.
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives up ownership without closing.
  HANDLE release() { return std::exchange(handle_, nullptr); }
  void reset() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace tesselyn::platform::windows
