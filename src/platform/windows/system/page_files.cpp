// The page's file reads, appends and in-place opens on Windows, and the checks before a
// whole-file write; plugins/page_files.cpp writes through the temporary file.
#include "platform/windows/system/page_files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "platform/windows/system/handle.h"
#include "platform/windows/system/system_path.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {
namespace {

// The default argument is evaluated at the call, before the body builds any text that could
// disturb the last error. A caller that does other work after the failure must save the code and
// pass it.
std::string system_error(const std::string& what, const std::string& path, DWORD error = GetLastError()) {
  return "failed to " + what + " " + path + ": " + error_text(error);
}

std::string not_regular(const std::string& what, const std::string& path) {
  return "failed to " + what + " " + path + ": not a regular file";
}

std::string too_large(const std::string& path) {
  return "failed to read " + path + ": the file is larger than " + std::to_string(platform::kMaxReadFileBytes) +
         " bytes";
}

// A link here is anything with a reparse point, whether it leads to a file or a folder.
enum class Kind { missing, file, link, other };

// What is at `path` itself (a link is not followed).
Kind kind_of(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Only these two errors prove that nothing is there. Others, such as access denied, count as
    // other, so callers refuse the path instead of treating it as free to create.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::missing : Kind::other;
  }
  // Comes before the folder test, since a link to a folder has both bits set.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::link;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return Kind::other;
  return Kind::file;
}

// Opens a regular file; writing never goes through a link. The handle, or the failure's text.
std::variant<Handle, std::string> open_regular(const std::string& what, const std::string& path, DWORD access,
                                               DWORD disposition) {
  const auto checked = system_path(std::string_view(path));
  if (!checked) return "failed to " + what + " " + path + ": not a path this system can use as it stands";
  const bool writes = access & (GENERIC_WRITE | FILE_APPEND_DATA);
  const Kind kind = kind_of(*checked);
  // A missing path passes, because the disposition given to CreateFileW decides whether it is
  // created or fails. A link passes for reading only.
  if (kind == Kind::other || (writes && kind == Kind::link)) return not_regular(what, path);
  // When writing, the reparse flag opens a link itself instead of its target, so a link that
  // appeared after kind_of shows up in the check below. Full sharing lets other programs read,
  // write, rename or delete the file meanwhile.
  Handle file(CreateFileW(checked->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          disposition, FILE_ATTRIBUTE_NORMAL | (writes ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
  if (!file) return system_error(what, path);
  BY_HANDLE_FILE_INFORMATION info{};
  // Repeats the check on the opened handle, since the path may have changed since kind_of looked;
  // the type test also turns away pipes and consoles.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | (writes ? FILE_ATTRIBUTE_REPARSE_POINT : 0))))
    return not_regular(what, path);
  return file;
}

// A C runtime descriptor that owns `file`; -1 when none could be made (then the handle is closed).
int descriptor_of(Handle& file, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), flags | _O_BINARY);
  // The descriptor now owns the handle and _close will close it; keeping it in `file` as well
  // would close it twice. On failure `file` still owns it.
  if (fd >= 0) static_cast<void>(file.release());
  return fd;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path) {
  auto opened = open_regular("read", path, GENERIC_READ, OPEN_EXISTING);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  Handle file = std::move(std::get<Handle>(opened));
  LARGE_INTEGER size{};
  // Refuses an oversized file before reading any of it; a file of exactly the limit is accepted.
  if (GetFileSizeEx(file.get(), &size) && static_cast<std::uint64_t>(size.QuadPart) > platform::kMaxReadFileBytes)
    return too_large(path);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  std::uint8_t buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return system_error("read", path);
    // Zero bytes from a successful read mean the end of the file. A file of 100000 bytes arrives
    // as 65536, then 34464, then 0.
    if (n == 0) return bytes;
    // The file may grow while it is read.
    if (bytes.size() + n > platform::kMaxReadFileBytes) return too_large(path);
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

std::optional<std::string> append_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Append access without GENERIC_WRITE makes the system put each write at the current end of the
  // file, even if another program has extended it.
  auto opened = open_regular("write", path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  Handle& file = std::get<Handle>(opened);
  const int fd = descriptor_of(file, _O_WRONLY | _O_APPEND);
  if (fd < 0) return "failed to write " + path + ": no file descriptor";
  // Success is reported only after the flush, so the bytes have been pushed out of the system's
  // cache. The handle is merely borrowed from the descriptor here.
  const bool written = platform::write_all(fd, bytes) && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  // Saved before _close, which may overwrite the last error.
  const DWORD error = GetLastError();
  _close(fd);
  if (!written) return system_error("write", path, error);
  return std::nullopt;
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::platform {

InvokeResult read_whole_file(const std::string& path) {
  auto read = windows::read_file_bytes(path);
  if (auto* error = std::get_if<std::string>(&read)) return fail(*error);
  return ok_bytes(std::move(std::get<std::vector<std::uint8_t>>(read)));
}

InvokeResult append_to_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (auto error = windows::append_file_bytes(path, bytes)) return fail(*error);
  return ok(nullptr);
}

// Opens and changes nothing, so the answer holds only for the moment of the check. With
// create_new, anything already at the path, even a link, is an error; with neither create flag, a
// missing file is.
Done check_whole_write(const std::string& verb, const std::string& path, const FileOpenOptions& options) {
  const auto checked = windows::system_path(std::string_view(path));
  if (!checked) return Failure{"failed to " + verb + " " + path + ": not a path this system can use as it stands"};
  const auto kind = windows::kind_of(*checked);
  // The error code is passed explicitly because the last error need not describe this refusal.
  if (options.create_new && kind != windows::Kind::missing)
    return Failure{windows::system_error(verb, path, ERROR_FILE_EXISTS)};
  if (!options.create_new && !options.create && kind == windows::Kind::missing)
    return Failure{windows::system_error(verb, path, ERROR_FILE_NOT_FOUND)};
  if (kind == windows::Kind::other) return Failure{windows::not_regular(verb, path)};
  return {};
}

Result<int> open_page_file(const std::string& path, const FileOpenOptions& options) {
  const bool read = options.read, append = options.append;
  const bool write = options.write || append;
  DWORD access = read ? GENERIC_READ : 0;
  // Append wins over write: with both set, GENERIC_WRITE is left out, so writes cannot land
  // anywhere but the end.
  if (append)
    access |= FILE_APPEND_DATA | SYNCHRONIZE;
  else if (write)
    access |= GENERIC_WRITE;
  const bool create = write && (options.create || options.create_new);
  const bool truncate = write && options.truncate;
  // The first match wins, so create_new overrides create and truncate. Write with create and
  // truncate gives CREATE_ALWAYS, with create alone OPEN_ALWAYS; a read-only open with create set
  // still gives OPEN_EXISTING.
  const DWORD disposition = options.create_new   ? CREATE_NEW
                            : create && truncate  ? CREATE_ALWAYS
                            : create              ? OPEN_ALWAYS
                            : truncate            ? TRUNCATE_EXISTING
                                                  : OPEN_EXISTING;
  auto opened = windows::open_regular("open", path, access, disposition);
  if (auto* error = std::get_if<std::string>(&opened)) return Failure{*error};
  // The descriptor's flags must mirror the handle's access, or the C runtime would refuse or
  // attempt the wrong operations.
  const int flags = (read && write ? _O_RDWR : write ? _O_WRONLY : _O_RDONLY) | (append ? _O_APPEND : 0);
  const int fd = windows::descriptor_of(std::get<windows::Handle>(opened), flags);
  if (fd < 0) return Failure{"failed to open " + path + ": no file descriptor"};
  return fd;
}

// Call this straight after the failure, on the same thread, before another system call replaces
// the code.
std::string last_error_text() { return windows::error_text(GetLastError()); }

// Also closes the system handle, which the descriptor has owned since descriptor_of.
void close_file(int fd) { _close(fd); }

}  // namespace tesselyn::platform
