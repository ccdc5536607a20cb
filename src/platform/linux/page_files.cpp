/*
 * Reads, appends to and opens files for the page, reporting failures with the system's error text.
 * Opening goes through open_regular, which turns away everything but regular files.
 * read_whole_file and append_to_file close their descriptor themselves, while open_page_file hands
 * it to the caller, who ends it with close_file. check_whole_write opens nothing and only judges
 * whether a path may be written as a whole.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/backend/files.h"

namespace tesselyn::platform {

namespace {

// Closes a descriptor when the read or the append ends, however it ends.
struct Closing {
  int fd;
  ~Closing() { ::close(fd); }
};

// The default argument reads errno at the moment of the call, so no other system call may come
// between the failure and this one.
std::string system_error(const std::string& what, const std::string& path, int error = errno) {
  return "failed to " + what + " " + path + ": " + std::strerror(error);
}

// Opens `path` as a regular file without blocking on a pipe or a device; writing never follows
// a link. The descriptor, or -1 with errno set.
int open_regular(const std::string& path, int flags) {
  if (flags & (O_WRONLY | O_RDWR)) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The error is chosen before close, which may change errno: EISDIR for a folder, EINVAL for a
    // pipe or device.
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Something other than a regular file or a link at `path` (a folder, a pipe, a device) is never
// replaced.
bool replaceable(const std::string& path) {
  struct stat st{};
  // A free path counts as replaceable. Any other lstat failure, such as a folder that may not be
  // searched, does not.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

}  // namespace

InvokeResult read_whole_file(const std::string& path) {
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return fail(system_error("read", path) + (errno == EINVAL ? " (not a regular file)" : ""));
  Closing closing{fd};
  struct stat st{};
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxReadFileBytes)
    return fail("failed to read " + path + ": the file is larger than " + std::to_string(kMaxReadFileBytes) + " bytes");
  std::vector<std::uint8_t> bytes;
  // The size is only a hint for the allocation; the loop reads until the end whatever fstat said.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_error("read", path));
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadFileBytes)
      return fail("failed to read " + path + ": the file is larger than " + std::to_string(kMaxReadFileBytes) + " bytes");
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return ok_bytes(std::move(bytes));
}

InvokeResult append_to_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = open_regular(path, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return fail(system_error("write", path));
  Closing closing{fd};
  // fsync makes success mean that the data was handed to storage, not just to the kernel's cache.
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) return fail(system_error("write", path));
  return ok(nullptr);
}

Done check_whole_write(const std::string& verb, const std::string& path, const FileOpenOptions& options) {
  struct stat st{};
  // lstat looks at the link itself, so even a link to nothing counts as existing. create_new wants
  // the path free, neither flag wants it taken, and create alone accepts both.
  if (options.create_new && ::lstat(path.c_str(), &st) == 0) return Failure{system_error(verb, path, EEXIST)};
  if (!options.create_new && !options.create && ::lstat(path.c_str(), &st) != 0)
    return Failure{system_error(verb, path)};
  if (!replaceable(path)) return Failure{system_error(verb, path, EINVAL) + " (not a regular file)"};
  return {};
}

Result<int> open_page_file(const std::string& path, const FileOpenOptions& options) {
  const bool read = options.read, append = options.append;
  // Appending implies writing: append with create gives O_WRONLY, O_APPEND and O_CREAT, and adding
  // read turns O_WRONLY into O_RDWR. Without write or append, truncate and create have no effect.
  const bool write = options.write || append;
  int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (append) flags |= O_APPEND;
  if (write && options.truncate) flags |= O_TRUNC;
  if (write && (options.create || options.create_new)) flags |= O_CREAT;
  if (options.create_new) flags |= O_EXCL;
  const int fd = open_regular(path, flags);
  if (fd < 0) return Failure{system_error("open", path) + (errno == EINVAL ? " (not a regular file)" : "")};
  return fd;
}

std::string last_error_text() { return std::strerror(errno); }

void close_file(int fd) { ::close(fd); }

}  // namespace tesselyn::platform
