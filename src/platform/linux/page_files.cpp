#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/backend/files.h"

namespace tesselyn::platform {

// An open file of the page. A whole-file write goes to `temp` and replaces `target` only when
// the page closes the file; released otherwise (the page went away), the old file stays.
struct OpenFile {
  int fd = -1;
  TempBeside temp;
  std::string target;
  ~OpenFile() {
    if (temp.fd >= 0 || !temp.path.empty()) discard_temp(temp);
    else if (fd >= 0) ::close(fd);
  }
};

namespace {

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
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

}  // namespace

InvokeResult read_whole_file(const std::string& path) {
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return fail(system_error("read", path) + (errno == EINVAL ? " (not a regular file)" : ""));
  OpenFile file{fd};
  struct stat st{};
  if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxReadFileBytes)
    return fail("failed to read " + path + ": the file is larger than " + std::to_string(kMaxReadFileBytes) + " bytes");
  std::vector<std::uint8_t> bytes;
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

InvokeResult replace_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (!replaceable(path)) return fail(system_error("write", path, EINVAL) + " (not a regular file)");
  std::string error;
  auto temp = create_temp_beside(path, replacement_mode(path), error);
  if (!temp) return fail("failed to write " + path + ": " + error);
  if (!write_all(temp->fd, bytes)) {
    const int saved = errno;
    discard_temp(*temp);
    return fail(system_error("write", path, saved));
  }
  if (auto failed = commit_temp(*temp, path)) return fail("failed to write " + path + ": " + *failed);
  return ok(nullptr);
}

InvokeResult append_to_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = open_regular(path, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return fail(system_error("write", path));
  OpenFile file{fd};
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) return fail(system_error("write", path));
  return ok(nullptr);
}

// Opens the page's file as the options ask; the handle, or the failure.
std::variant<std::shared_ptr<OpenFile>, std::string> open_file(const std::string& path, const FileOpenOptions& options) {
  const bool read = options.read, append = options.append;
  const bool write = options.write || append;
  const bool create_new = options.create_new;
  auto file = std::make_shared<OpenFile>();
  if (write && !read && !append && (options.truncate || create_new)) {
    struct stat st{};
    if (create_new && ::lstat(path.c_str(), &st) == 0) return system_error("open", path, EEXIST);
    if (!create_new && !options.create && ::lstat(path.c_str(), &st) != 0) return system_error("open", path);
    if (!replaceable(path)) return system_error("open", path, EINVAL) + " (not a regular file)";
    std::string error;
    auto temp = create_temp_beside(path, replacement_mode(path), error);
    if (!temp) return "failed to open " + path + ": " + error;
    file->temp = *temp;
    file->fd = temp->fd;
    file->target = path;
    return file;
  }
  int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (append) flags |= O_APPEND;
  if (write && options.truncate) flags |= O_TRUNC;
  if (write && (options.create || create_new)) flags |= O_CREAT;
  if (create_new) flags |= O_EXCL;
  file->fd = open_regular(path, flags);
  if (file->fd < 0) return system_error("open", path) + (errno == EINVAL ? " (not a regular file)" : "");
  return file;
}

InvokeResult write_to_file(OpenFile& file, const std::vector<std::uint8_t>& bytes) {
  if (!write_all(file.fd, bytes)) return fail(std::string("failed to write: ") + std::strerror(errno));
  return ok(bytes.size());
}

InvokeResult commit_file(OpenFile& file) {
  if (file.temp.path.empty()) return ok(nullptr);
  auto error = commit_temp(file.temp, file.target);
  file.fd = -1;
  return error ? fail("failed to write " + file.target + ": " + *error) : ok(nullptr);
}

}  // namespace tesselyn::platform
