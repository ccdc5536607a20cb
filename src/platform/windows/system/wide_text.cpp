/*
 * Converts between UTF-8 and UTF-16 and turns system error codes into UTF-8 text. Each conversion
 * asks the system twice, first for the length and then to fill a string of that size. The error
 * text takes the same route, through to_utf8.
 */
#include "platform/windows/system/wide_text.h"

#include <windows.h>

namespace tesselyn::platform::windows {

std::optional<std::wstring> to_wide(std::string_view text) {
  // The system call fails on a zero length, so without this line valid empty text would come back
  // as nullopt.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // With an explicit size no terminator is expected or counted: the two bytes of "é" give a length
  // of 1.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::wstring to_wide_lossy(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer here, so the argument is really the address of the pointer,
  // and LocalFree has to release it.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer) text = to_utf8(std::wstring_view(buffer, length));
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

}  // namespace tesselyn::platform::windows
