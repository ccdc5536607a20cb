/*
 * Turns a path into one absolute, normalised spelling or refuses it. The text overload of
 * system_path does the work: it unifies separators, strips a long-path prefix, takes off the drive
 * or share as root, then folds and checks the remaining components. The other overloads only
 * convert their input and call it. final_path runs it twice, on the path to open and on the name
 * the system returns, so a name these rules refuse yields nothing even though the file opened.
 */
#include "platform/windows/system_path.h"

#include <windows.h>

#include <array>
#include <vector>

#include "platform/windows/handle.h"
#include "platform/windows/wide_text.h"

namespace tesselyn::windows {
namespace {

wchar_t upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool starts_with(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool is_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool valid_component(std::wstring_view name) {
  if (name.empty()) return false;
  for (const wchar_t c : name) {
    if (c < 0x20 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*' || c == L':')
      return false;
  }
  if (name.back() == L'.' || name.back() == L' ') return false;
  return !is_reserved_name(name);
}

// Empty pieces are skipped, which folds repeated separators. The pieces are views into the
// caller's text, which must outlive them unchanged.
std::vector<std::wstring_view> split(std::wstring_view text) {
  std::vector<std::wstring_view> parts;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find(L'\\', begin);
    if (end == std::wstring_view::npos) end = text.size();
    if (end > begin) parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

}  // namespace

bool is_reserved_name(std::wstring_view name) {
  // The device name is what comes before the first dot, with trailing spaces ignored.
  std::wstring base;
  // Without a dot, find gives npos and the whole name is taken. "nul .txt" becomes "NUL " here and
  // "NUL" once its space is dropped, so it counts as reserved.
  for (const wchar_t c : name.substr(0, name.find(L'.'))) base.push_back(upper(c));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  static constexpr std::array<std::wstring_view, 6> plain = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const auto word : plain)
    if (base == word) return true;
  // Exactly four characters: "com1.log" is reserved through its base "COM1", while "COM10" has
  // five and passes.
  if (base.size() == 4 && (starts_with(base, L"COM") || starts_with(base, L"LPT"))) {
    const wchar_t digit = base[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
  }
  return false;
}

std::optional<std::wstring> system_path(std::wstring_view input) {
  // The system reads a path only up to its first null, so text after one would be checked here but
  // never used in opening the file.
  if (input.find(L'\0') != std::wstring_view::npos) return std::nullopt;
  std::wstring text(input);
  for (auto& c : text)
    if (c == L'/') c = L'\\';

  if (starts_with(text, L"\\\\?\\")) {
    const std::wstring_view rest = std::wstring_view(text).substr(4);
    if (rest.size() >= 4 && upper(rest[0]) == L'U' && upper(rest[1]) == L'N' && upper(rest[2]) == L'C' &&
        rest[3] == L'\\') {
      // "\\?\UNC\srv\share\a" becomes "\\srv\share\a". The new string is built before the
      // assignment, as rest still points into text.
      text = L"\\\\" + std::wstring(rest.substr(4));
    } else if (rest.size() >= 3 && is_letter(rest[0]) && rest[1] == L':' && rest[2] == L'\\') {
      text = std::wstring(rest);
    } else {
      return std::nullopt;  // volume GUIDs, GLOBALROOT and the like
    }
  }

  std::wstring root;
  std::wstring_view rest;
  if (starts_with(text, L"\\\\")) {
    // UNC: \\server\share, both real names; "\\.\" and "\\?\" (devices) are not servers.
    const auto parts = split(std::wstring_view(text).substr(2));
    if (parts.size() < 2 || parts[0] == L"." || parts[0] == L"?" || !valid_component(parts[0]) ||
        !valid_component(parts[1]))
      return std::nullopt;
    // The extra backslash left no trace in parts, since split drops empty pieces, so it is looked
    // for in the text itself.
    if (text.size() > 2 && text[2] == L'\\') return std::nullopt;  // "\\\server"
    root = L"\\\\" + std::wstring(parts[0]) + L"\\" + std::wstring(parts[1]);
    const std::size_t share_end = text.find(L'\\', 2 + parts[0].size() + 1);
    rest = share_end == std::wstring::npos ? std::wstring_view() : std::wstring_view(text).substr(share_end);
  } else if (text.size() >= 3 && is_letter(text[0]) && text[1] == L':' && text[2] == L'\\') {
    root = std::wstring{upper(text[0]), L':'};
    rest = std::wstring_view(text).substr(2);
  } else {
    return std::nullopt;  // relative, "C:x", or "\x" on whatever drive is current
  }

  // These are views into text, which must not change from here until the path is joined.
  std::vector<std::wstring_view> kept;
  for (const auto part : split(rest)) {
    if (part == L".") continue;
    if (part == L"..") {
      // Climbing above the root is refused, not ignored: "C:\a\..\b" gives "C:\b", but "C:\..\b"
      // gives nothing.
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      continue;
    }
    // Checked before a later ".." can remove it, so "C:\a:b\..\c" is refused although the bad name
    // would vanish.
    if (!valid_component(part)) return std::nullopt;
    kept.push_back(part);
  }
  std::wstring path = root;
  for (const auto part : kept) {
    path += L'\\';
    path += part;
  }
  // Only a drive root has two characters; a bare "C:" would mean that drive's current folder. A
  // share root stays without a trailing backslash.
  if (kept.empty() && root.size() == 2) path += L'\\';  // "C:\" itself
  return path;
}

std::optional<std::wstring> system_path(std::string_view utf8) {
  const auto wide = to_wide(utf8);
  if (!wide) return std::nullopt;
  return system_path(std::wstring_view(*wide));
}

std::optional<std::wstring> system_path(const std::filesystem::path& path) {
  return system_path(std::wstring_view(path.native()));
}

std::optional<std::wstring> final_path(std::wstring_view path) {
  const auto checked = system_path(path);
  if (!checked) return std::nullopt;
  // No access asked for: a file another program holds open still answers.
  Handle file(CreateFileW(checked->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    // On success the length leaves out the terminator and is below the buffer size. Otherwise it
    // is the size needed, terminator included, and the loop asks again with that much room.
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length);
  }
  return system_path(std::wstring_view(name));  // drops the "\\?\" the system puts before it
}

}  // namespace tesselyn::windows
