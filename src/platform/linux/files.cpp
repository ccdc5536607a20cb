#include "platform/backend/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "base/path_claims.h"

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

namespace {

constexpr std::string_view kTempMarker = ".tesselyn-";

// Whether `name` is one that create_temp_beside gives a replacement of the file `target_name`:
// "." target ".tesselyn-" and the six letters or digits mkostemp puts in place of its X's.
bool is_temp_name_of(std::string_view name, std::string_view target_name) {
  const std::size_t prefix = 1 + target_name.size() + kTempMarker.size();
  if (name.size() != prefix + 6 || !name.starts_with('.') || name.substr(1, target_name.size()) != target_name ||
      name.substr(1 + target_name.size(), kTempMarker.size()) != kTempMarker)
    return false;
  for (const char c : name.substr(prefix))
    if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
  return true;
}

std::string identity_of(const struct stat& st) { return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino); }

// Removes what writes to `target` that never finished (the program ended meanwhile) left beside
// it: only our own regular files of exactly that name pattern, never a link (nor what it points
// to), a folder or another user's file, and none that a write of this process still holds.
void remove_stale_temps(const std::filesystem::path& target) {
  const std::string folder = target.parent_path().string();
  const std::string target_name = target.filename().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  const int copy = ::dup(dir);  // the listing takes its descriptor, and closes it
  DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!listing && copy >= 0) ::close(copy);
  std::vector<std::string> stale;
  while (dirent* entry = listing ? ::readdir(listing) : nullptr)
    if (is_temp_name_of(entry->d_name, target_name)) stale.emplace_back(entry->d_name);
  if (listing) ::closedir(listing);
  for (const auto& name : stale) {
    with_path_claims([&](std::set<std::string>& claimed) {
      struct stat st{};
      if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || claimed.contains(identity_of(st))) return;
      if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlinkat(dir, name.c_str(), 0);
    });
  }
  ::close(dir);
}

// Removes a temporary file and gives up its claim in one step, so that a file made meanwhile
// with the same identity keeps its own.
void remove_temp(const TempBeside& temp) {
  with_path_claims([&](std::set<std::string>& claimed) {
    ::unlink(temp.path.c_str());
    claimed.erase(temp.identity);
  });
}

}  // namespace

Result<TempBeside> create_temp_beside(const std::string& target, unsigned mode) {
  const std::filesystem::path path(target);
  remove_stale_temps(path);
  std::string pattern = (path.parent_path() / ("." + path.filename().string() + std::string(kTempMarker) + "XXXXXX")).string();
  TempBeside temp;
  int failure = 0;
  with_path_claims([&](std::set<std::string>& claimed) {
    temp.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (temp.fd < 0) {
      failure = errno;
      return;
    }
    temp.path = pattern;
    struct stat st{};
    if (::fstat(temp.fd, &st) != 0) {
      failure = errno;
      return;
    }
    temp.identity = identity_of(st);
    claimed.insert(temp.identity);
  });
  if (failure == 0 && ::fchmod(temp.fd, static_cast<mode_t>(mode)) != 0) failure = errno;
  if (failure != 0) {
    if (temp.fd >= 0) ::close(temp.fd);
    if (!temp.path.empty()) remove_temp(temp);
    return Failure{std::strerror(failure)};
  }
  return temp;
}

void discard_temp(TempBeside& temp) {
  if (temp.fd >= 0) ::close(temp.fd);
  if (!temp.path.empty()) remove_temp(temp);
  temp = {};
}

Done commit_temp(TempBeside& temp, const std::string& target) {
  auto failed = [&] {
    Failure failure{std::strerror(errno)};
    discard_temp(temp);
    return failure;
  };
  if (::fsync(temp.fd) != 0) return failed();
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return failed();
  int rename_error = 0;
  with_path_claims([&](std::set<std::string>& claimed) {
    if (::rename(temp.path.c_str(), target.c_str()) != 0) rename_error = errno;
    else claimed.erase(temp.identity);
  });
  if (rename_error != 0) {
    errno = rename_error;
    return failed();
  }
  temp.path.clear();
  // The rename itself reaches the disk only with its folder.
  const std::string folder = std::filesystem::path(target).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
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
