// The system-facing half of files.h: whole writes, replacement through a file beside the target,
// private new files and reads that refuse anything but a regular file. Paths pass the path gate.
#include "platform/backend/files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <set>
#include <vector>

#include "base/path_claims.h"

#include "platform/backend/environment.h"
#include "platform/windows/processes/user_sid.h"
#include "platform/windows/system/handle.h"
#include "platform/windows/system/system_path.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {
namespace {

using windows::Handle;

bool write_handle(HANDLE file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

std::string last_error() { return windows::error_text(GetLastError()); }

}  // namespace

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  if (!write_handle(file, bytes.data(), bytes.size())) {
    // A full disk keeps its own words, as the C runtime's writes give them.
    const DWORD error = GetLastError();
    errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
    return false;
  }
  return true;
}

bool write_all(int fd, std::string_view text) {
  return write_all(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool sync_file(int fd) { return _commit(fd) == 0; }

unsigned replacement_mode(const std::string&) {
  // Access on this system comes from the folder's inherited entries, which a file made beside the
  // target gets as the target did; there are no permission bits to carry over.
  return 0;
}

namespace {

constexpr std::wstring_view kTempMarker = L".tesselyn-";

// Whether `name` is one that create_temp_beside gives a replacement of the file `target_name`:
// "." target ".tesselyn-" and six random numbers below 256 written one after the other (6 to 18
// digits).
bool is_temp_name_of(std::wstring_view name, std::wstring_view target_name) {
  const std::size_t prefix = 1 + target_name.size() + kTempMarker.size();
  if (name.size() < prefix + 6 || name.size() > prefix + 18 || !name.starts_with(L'.') ||
      name.substr(1, target_name.size()) != target_name ||
      name.substr(1 + target_name.size(), kTempMarker.size()) != kTempMarker)
    return false;
  for (const wchar_t c : name.substr(prefix))
    if (c < L'0' || c > L'9') return false;
  return true;
}

std::string identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string(static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow);
}

// Removes what writes to the target that never finished (the program ended meanwhile) left in
// `folder` (ending with its separator): only our own plain files of exactly that name pattern,
// never a link or junction (nor what it points to), a folder or another user's file, and none
// that a write of this process still holds.
void remove_stale_temps(const std::wstring& folder, const std::wstring& target_name) {
  WIN32_FIND_DATAW found{};
  const std::wstring search = folder + L"." + target_name + std::wstring(kTempMarker) + L"*";
  HANDLE listing = FindFirstFileExW(search.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> stale;
  do {
    // The search matches short names too: the long one must have the pattern itself.
    if (is_temp_name_of(found.cFileName, target_name) &&
        !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      stale.push_back(folder + found.cFileName);
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  for (const auto& path : stale) {
    with_path_claims([&](std::set<std::string>& claimed) {
      // Not shared: a file another process still writes stays. The checks and the removal go
      // through this one handle, so the name cannot change under them.
      Handle file(CreateFileW(path.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
      BY_HANDLE_FILE_INFORMATION info{};
      if (!file || !GetFileInformationByHandle(file.get(), &info) ||
          (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
          claimed.contains(identity_of(info)) || !windows::owned_by_us(file.get()))
        return;
      FILE_DISPOSITION_INFO remove{TRUE};
      SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
    });
  }
}

// Removes a temporary file and gives up its claim in one step, so that a file made meanwhile
// with the same identity keeps its own.
void remove_temp(const TempBeside& temp) {
  with_path_claims([&](std::set<std::string>& claimed) {
    if (const auto path = windows::to_wide(temp.path); path && !path->empty()) DeleteFileW(path->c_str());
    claimed.erase(temp.identity);
  });
}

}  // namespace

Result<TempBeside> create_temp_beside(const std::string& target, unsigned) {
  const auto path = windows::system_path(std::string_view(target));
  if (!path) return Failure{"not a usable path"};
  const std::size_t slash = path->find_last_of(L'\\');
  const std::wstring folder = path->substr(0, slash + 1), name = path->substr(slash + 1);
  remove_stale_temps(folder, name);
  for (int attempt = 0; attempt < 8; ++attempt) {
    unsigned char random[6];
    fill_random(random, sizeof random);
    // In the target's folder, so that the rename stays on one volume.
    std::wstring temp = folder + L"." + name + std::wstring(kTempMarker);
    for (const unsigned char byte : random) temp += std::to_wstring(byte);
    TempBeside made;
    bool taken = false;
    std::string error;
    with_path_claims([&](std::set<std::string>& claimed) {
      Handle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file) {
        taken = GetLastError() == ERROR_FILE_EXISTS;
        error = last_error();
        return;
      }
      BY_HANDLE_FILE_INFORMATION info{};
      if (GetFileInformationByHandle(file.get(), &info))
        made.fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY | _O_WRONLY);
      if (made.fd < 0) {
        error = "no file descriptor for the temporary file";
        file.reset();  // first: the handle shares nothing, not even its removal
        DeleteFileW(temp.c_str());
        return;
      }
      static_cast<void>(file.release());  // the descriptor owns it now
      made.path = windows::to_utf8(temp);
      made.identity = identity_of(info);
      claimed.insert(made.identity);
    });
    if (taken) continue;
    if (made.fd < 0) return Failure{error};
    return made;
  }
  return Failure{"no free temporary name beside the file"};
}

Done commit_temp(TempBeside& temp, const std::string& target) {
  const auto temp_path = windows::to_wide(temp.path);
  const auto target_path = windows::system_path(std::string_view(target));
  std::optional<std::string> failure;
  if (temp.fd >= 0) {
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(temp.fd)))) failure = last_error();
    _close(temp.fd);
    temp.fd = -1;
  }
  if (!failure && (!temp_path || !target_path)) failure = "not a usable path";
  // Replaces a link at the target rather than writing through it; a folder there is not replaced.
  if (!failure)
    with_path_claims([&](std::set<std::string>& claimed) {
      if (MoveFileExW(temp_path->c_str(), target_path->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        claimed.erase(temp.identity);
      else
        failure = last_error();
    });
  if (failure) remove_temp(temp);
  temp = {};
  if (failure) return Failure{*failure};
  return {};
}

void discard_temp(TempBeside& temp) {
  if (temp.fd >= 0) _close(temp.fd);
  remove_temp(temp);
  temp = {};
}

bool write_new_private_file(const std::filesystem::path& path, std::string_view bytes) {
  const auto checked = windows::system_path(path);
  if (!checked) return false;
  PSECURITY_DESCRIPTOR descriptor = windows::this_user_only();
  if (!descriptor) return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // CREATE_NEW: whatever is there already (a file, a link) is kept, never followed.
  Handle file(CreateFileW(checked->c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  LocalFree(descriptor);
  if (!file) return false;
  return write_handle(file.get(), bytes.data(), bytes.size());
}

std::optional<std::string> read_regular_file(const std::string& path) {
  const auto checked = windows::system_path(std::string_view(path));
  if (!checked) return std::nullopt;
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open; the path gate keeps devices and
  // pipes out, and the type check below whatever else is not a file on a disk.
  Handle file(CreateFileW(checked->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, n);
  }
}

}  // namespace tesselyn::platform
