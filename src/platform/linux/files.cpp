#include "platform/backend/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tesselyn::platform {

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool write_all(int fd, std::string_view text) {
  return write_all(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool sync_file(int fd) { return ::fsync(fd) == 0; }

unsigned replacement_mode(const std::string& target) {
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  // Read, not set and restored: changing the umask would race with other threads creating files.
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:")) mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0666 & ~mask;
}

std::optional<TempBeside> create_temp_beside(const std::string& target, unsigned mode, std::string& error) {
  const std::filesystem::path path(target);
  std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".tesselyn-XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(pattern.c_str());
    return std::nullopt;
  }
  return TempBeside{fd, pattern};
}

void discard_temp(TempBeside& temp) {
  if (temp.fd >= 0) ::close(temp.fd);
  if (!temp.path.empty()) ::unlink(temp.path.c_str());
  temp = {};
}

std::optional<std::string> commit_temp(TempBeside& temp, const std::string& target) {
  auto failed = [&] {
    std::string text = std::strerror(errno);
    discard_temp(temp);
    return text;
  };
  if (::fsync(temp.fd) != 0) return failed();
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return failed();
  if (::rename(temp.path.c_str(), target.c_str()) != 0) return failed();
  temp.path.clear();
  // The rename itself reaches the disk only with its folder.
  const std::string folder = std::filesystem::path(target).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

bool write_new_private_file(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL: a file (or a link) that appeared meanwhile is kept, never followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write_all(fd, bytes);
  ::close(fd);
  return written;
}

// The main thread reads small files this way, so a folder or a pipe planted in their place must
// fail at once instead of throwing or blocking.
std::optional<std::string> read_regular_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace();
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        bytes->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        bytes.reset();
        break;
      }
    }
  }
  close(fd);
  return bytes;
}

}  // namespace tesselyn::platform
