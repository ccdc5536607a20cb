// Texts the runtime hands out (CoTaskMemAlloc'd UTF-16), taken as UTF-8.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <optional>
#include <string>

#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {

// What `get` (a getter taking an LPWSTR*) gives, freed; nothing when it fails or gives none.
template <class Getter>
std::optional<std::string> runtime_text(Getter get) {
  LPWSTR text = nullptr;
  const HRESULT result = get(&text);
  std::optional<std::string> found;
  if (SUCCEEDED(result) && text) found = tesselyn::platform::windows::to_utf8(text);
  if (text) CoTaskMemFree(text);
  return found;
}

// The address an event carries.
template <class Args>
std::optional<std::string> uri_of(Args* args) {
  return runtime_text([args](LPWSTR* out) { return args->get_Uri(out); });
}

}  // namespace tesselyn::platform::windows
