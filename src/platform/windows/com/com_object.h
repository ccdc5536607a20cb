// A COM object's reference that is released at the end of its scope.
#pragma once

namespace tesselyn::platform::windows {

template <class T>
struct Com {
  T* p = nullptr;
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

}  // namespace tesselyn::platform::windows
